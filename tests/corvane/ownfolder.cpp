// Compiled into corvane's window test. Both programs have a halvek.h, so
// only the include path decides which one "halvek.h" names: corvane's
// tests must see corvane's folder and no other program's.
#include "halvek.h"

#include <type_traits>

#if __has_include("listtyping.h")
#error "the launcher's folder is on the include path of corvane's tests"
#endif

static_assert(std::is_same_v<decltype(&Halvek::checkusermime), void (Halvek::*)()>,
              "halvek.h is not corvane's");
