#include "vexmora_app.h"

int main(int argc, char** argv) {
    CVexmoraApp app(argc, argv);
    app.InitInstance();
    return 0;
}
