#include <cstdio>

int main() {
    std::puts("larkmoor " LARKMOOR_VERSION);
    return 0;
}
