// Compiled into the launcher's window test. Both programs have a halvek.h,
// so only the include path decides which one "halvek.h" names: the
// launcher's tests must see the launcher's folder and no other program's.
#include "halvek.h"

#include <type_traits>

#if __has_include("phonechooser.h")
#error "corvane's folder is on the include path of the launcher's tests"
#endif

static_assert(std::is_same_v<decltype(&Halvek::CargarMenu), void (Halvek::*)(int)>,
              "halvek.h is not the launcher's");
