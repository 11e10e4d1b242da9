/*
 * Builds the UTF-8 text at construction, from message_ because the parameter is already moved.
 */
#include "core/Exceptions.h"

#include "core/Utf.h"

Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(Utf16ToUtf8(message_))
{
}

EOverflow::EOverflow() : EMathError(u"Floating point overflow")
{
}

EInvalidOp::EInvalidOp() : EMathError(u"Invalid floating point operation")
{
}
