/*
 * Each constructor fixes its exception's message. The Tolmo family passes through a name or text
 * from the caller, the other exceptions carry fixed texts for developers, and EListError puts the
 * index into its text.
 */
#include "model/TolmoExceptions.h"

ETolmoException::ETolmoException(const std::string& message)
    : std::runtime_error(message)
{
}

ETolmoVariableNotFound::ETolmoVariableNotFound(const std::string& name)
    : ETolmoException(name)
{
}

// An empty message, as the header states for this exception.
ETolmoStackOverflow::ETolmoStackOverflow()
    : ETolmoException(std::string())
{
}

ETolmoValueTypeIncorrect::ETolmoValueTypeIncorrect(const std::string& message)
    : ETolmoException(message)
{
}

ETolmoCommandLimit::ETolmoCommandLimit()
    : std::runtime_error("To many commands")
{
}

EDivByZero::EDivByZero()
    : std::runtime_error("Division by zero")
{
}

EZeroDivide::EZeroDivide()
    : std::runtime_error("Floating point division by zero")
{
}

EInvalidCast::EInvalidCast()
    : std::runtime_error("Invalid variant type conversion")
{
}

EIntOverflow::EIntOverflow(const std::string& message)
    : std::runtime_error(message)
{
}

// EAbstractError("Clone") names the operation in the text.
EAbstractError::EAbstractError(const std::string& operation)
    : std::runtime_error("Abstract error: " + operation + " is not implemented for this object")
{
}

// Index -1 gives "List index out of bounds (-1)".
EListError::EListError(long long index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")")
{
}
