// Shows two message boxes one after the other and ends with 0 once both were answered with OK; the
// test that starts it answers them from outside.
#include "kadrix/winsys/WindowSystem.h"

int main() {
    winsys::WindowSystem& system = winsys::Connect();
    for (int box = 0; box < 2; ++box) {
        if (system.MessageBoxA(nullptr, "Nie udało się ustalić formatu pikseli", "TKadrix",
                               winsys::MB_ICONINFORMATION) != winsys::IDOK) {
            return 1;
        }
    }
    return 0;
}
