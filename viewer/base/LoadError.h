// Why a model file could not be read.
#pragma once

#include <stdexcept>

// In words that follow the file's name ("is empty").
class TLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
