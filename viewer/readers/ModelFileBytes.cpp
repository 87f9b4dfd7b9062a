/*
 * The constructors rely on the members' declared order: the UTF-8 is made from mapped_, and
 * converted_ then takes its bytes from that string.
 */
#include "ModelFileBytes.h"

#include "TextEncoding.h"

TModelFileBytes::TModelFileBytes(const std::string& path)
    : mapped_(path),
      utf8_(Utf8FromUtf16(mapped_.Data(), mapped_.Size())),
      converted_(utf8_ ? utf8_->data() : nullptr, utf8_ ? utf8_->size() : 0) {}

TModelFileBytes::TModelFileBytes(const char* data, std::size_t size)
    : mapped_(data, size),
      utf8_(Utf8FromUtf16(data, size)),
      converted_(utf8_ ? utf8_->data() : nullptr, utf8_ ? utf8_->size() : 0) {}
