// quillmar: shows the switch driver's card database and the channels of its cards.
#include <cstdio>
#include <cstdlib>

#include "driver/tamrix_binding.h"
#include "ui/quillmar_app.h"

int main(int argc, char** argv) {
    const std::string display =
        quillmar::ui::missingDisplayMessage(std::getenv, argc > 0 ? argv[0] : "quillmar");
    if (!display.empty()) {
        std::fprintf(stderr, "%s\n", display.c_str());
        return 1;
    }

    quillmar::ui::CquillmarApp app(argc, argv);
    // Like the original, the program does not start without its driver.
    quillmar::DriverBinding binding = quillmar::bindTamrixDriver();
    if (!binding.driver) {
        std::fprintf(stderr, "quillmar: %s\n", binding.error.c_str());
        return 1;
    }
    app.InitInstance(*binding.driver);
    return 0;
}
