#include "EntryPoint.h"

#include "kadrix/forms/Application.h"

#include <iostream>

int RunGuarded(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const forms::ENoDisplay& e) {
        // Reporting success here would hide the failure from whoever started the program.
        std::cerr << e.Message << '\n';
        return 1;
    } catch (const forms::Exception& e) {
        forms::Application->ShowException(&e);
    } catch (...) {
        try {
            throw forms::Exception("");
        } catch (const forms::Exception& e) {
            forms::Application->ShowException(&e);
        }
    }
    return 0;
}
