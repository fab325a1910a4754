// quanticore-cli: the calculator's engine from a shell or a script.
#include <iostream>

int main() {
    std::cerr << "quanticore-cli: the expression engine is not built yet\n";
    return 2;
}
