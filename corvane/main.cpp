#include "halvek.h"
#include "zapplication.h"

ZApplication *app = nullptr;

int main(int argc, char **argv)
{
    app = new ZApplication(argc, argv, 1);
    auto *window = new Halvek(nullptr, nullptr, 0);
    const int result = app->exec();
    delete window;
    delete app;
    app = nullptr;
    return result;
}
