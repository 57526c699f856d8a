#include "vexmora_app.h"

using namespace vexmora;

int main(int argc, char** argv) {
    CVexmoraApp app(argc, argv);
    app.InitInstance();
    return 0;
}
