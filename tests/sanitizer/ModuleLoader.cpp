#include <cstdio>
#include <dlfcn.h>

// Loads the module named on the command line with dlopen and ends; the leak checker reports at exit.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s module.so\n", argv[0]);
        return 2;
    }
    if (!dlopen(argv[1], RTLD_NOW)) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    return 0;
}
