#pragma once

#include <stdexcept>
#include <string>

#include "text/PolishText.h" // EConvertError: a text that should hold a number does not

// Run-time errors of Tolmo programs. Messages are code page 1250 texts; the executor shows
// them to the pupil (ETolmoValueTypeIncorrect unchanged, the others through its own texts).
class ETolmoException : public std::runtime_error
{
public:
    explicit ETolmoException(const std::string& message = std::string());
};

// Message: the variable's name as written, e.g. ":x".
class ETolmoVariableNotFound : public ETolmoException
{
public:
    explicit ETolmoVariableNotFound(const std::string& name);
};

// Message: empty.
class ETolmoStackOverflow : public ETolmoException
{
public:
    ETolmoStackOverflow();
};

// Message: the complete text to show the user.
class ETolmoValueTypeIncorrect : public ETolmoException
{
public:
    explicit ETolmoValueTypeIncorrect(const std::string& message);
};

// Errors of the value operations that are not ETolmoExceptions: the executor reports them
// with its generic internal-error text, so their wording is for developers.

// A run handled more built-in commands than the handler allows.
class ETolmoCommandLimit : public std::runtime_error
{
public:
    ETolmoCommandLimit();
};

// An integer divided by zero (DZIEL, RESZTA).
class EDivByZero : public std::runtime_error
{
public:
    EDivByZero();
};

// The empty value divided by the empty value.
class EZeroDivide : public std::runtime_error
{
public:
    EZeroDivide();
};

// An operand of a type the operation cannot take (a list or a variable name on the right).
class EInvalidCast : public std::runtime_error
{
public:
    EInvalidCast();
};

// A number too large for a 32-bit integer where an integer is needed.
class EIntOverflow : public std::runtime_error
{
public:
    explicit EIntOverflow(const std::string& message = "Integer overflow");
};

// An operation that the object's class does not implement.
class EAbstractError : public std::runtime_error
{
public:
    explicit EAbstractError(const std::string& operation);
};

// A list position outside the list.
class EListError : public std::out_of_range
{
public:
    explicit EListError(long long index);
};
