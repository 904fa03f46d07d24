#pragma once

#include <exception>
#include <memory>
#include <source_location>
#include <string>

namespace platform {

// The error kinds that the framework and the game raise, one per C# exception class they name.
enum class ExceptionKind {
    General,
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    InvalidOperation,
    KeyNotFound,
    NotSupported,
    NotImplemented,
    InvalidCast,
    IndexOutOfRange,
    NullReference,
    Overflow,
    DivideByZero,
    Format,
    Serialization,
    InvalidData,
    ObjectDisposed,
    OperationCanceled,
    Timeout,
    IO,
    Socket,
    ThreadAbort,
};

// The printed C# class name of a kind ("System.ArgumentException"), as it leads an error's full text.
const char* ExceptionTypeName(ExceptionKind kind);

// Base of every error the system raises. Carries its kind, its message, an optional parameter name,
// an optional inner error and the place where it was raised.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}, std::source_location where = std::source_location::current());
    Exception(ExceptionKind kind, std::string message, std::string paramName = {},
              std::source_location where = std::source_location::current());

    ExceptionKind Kind() const noexcept { return kind_; }
    const char* TypeName() const noexcept { return ExceptionTypeName(kind_); }
    // The message as given, without the parameter name.
    const std::string& Message() const noexcept { return message_; }
    // The parameter name of an argument error; empty for other kinds.
    const std::string& ParamName() const noexcept { return paramName_; }
    const std::source_location& Where() const noexcept { return where_; }

    // Attaches the error that caused this one; it appears in FullText after " ---> ".
    Exception& WithInner(const std::exception& inner);
    const std::string& InnerText() const noexcept { return inner_; }

    // The complete description: kind, message, parameter name, inner error and where it arose,
    // e.g. "System.ArgumentNullException: Value cannot be null. (Parameter 'key') at Add (Map.h:42)".
    std::string FullText() const;

    const char* what() const noexcept override { return message_.c_str(); }

private:
    ExceptionKind kind_;
    std::string message_;
    std::string paramName_;
    std::string inner_;
    std::source_location where_;
};

// The full text of any caught error: FullText for ours, kind "System.Exception" and what() otherwise.
std::string FullTextOf(const std::exception& error);
std::string FullTextOf(const std::exception_ptr& error);

#define PLATFORM_DEFINE_EXCEPTION(Name, Base, KindValue)                                                   \
    class Name : public Base {                                                                          \
    public:                                                                                             \
        explicit Name(std::string message = {}, std::source_location where = std::source_location::current()) \
            : Base(ExceptionKind::KindValue, std::move(message), {}, where) {}                         \
                                                                                                        \
    protected:                                                                                          \
        Name(ExceptionKind kind, std::string message, std::string paramName, std::source_location where)  \
            : Base(kind, std::move(message), std::move(paramName), where) {}                            \
    };

PLATFORM_DEFINE_EXCEPTION(InvalidOperationException, Exception, InvalidOperation)
PLATFORM_DEFINE_EXCEPTION(KeyNotFoundException, Exception, KeyNotFound)
PLATFORM_DEFINE_EXCEPTION(NotSupportedException, Exception, NotSupported)
PLATFORM_DEFINE_EXCEPTION(NotImplementedException, Exception, NotImplemented)
PLATFORM_DEFINE_EXCEPTION(InvalidCastException, Exception, InvalidCast)
PLATFORM_DEFINE_EXCEPTION(IndexOutOfRangeException, Exception, IndexOutOfRange)
PLATFORM_DEFINE_EXCEPTION(NullReferenceException, Exception, NullReference)
PLATFORM_DEFINE_EXCEPTION(OverflowException, Exception, Overflow)
PLATFORM_DEFINE_EXCEPTION(DivideByZeroException, Exception, DivideByZero)
PLATFORM_DEFINE_EXCEPTION(FormatException, Exception, Format)
PLATFORM_DEFINE_EXCEPTION(SerializationException, Exception, Serialization)
PLATFORM_DEFINE_EXCEPTION(InvalidDataException, Exception, InvalidData)
PLATFORM_DEFINE_EXCEPTION(ObjectDisposedException, Exception, ObjectDisposed)
PLATFORM_DEFINE_EXCEPTION(OperationCanceledException, Exception, OperationCanceled)
PLATFORM_DEFINE_EXCEPTION(TimeoutException, Exception, Timeout)
PLATFORM_DEFINE_EXCEPTION(IOException, Exception, IO)
PLATFORM_DEFINE_EXCEPTION(SocketException, Exception, Socket)
// Raised inside a thread that is asked to stop; the cooperative form of a thread abort.
PLATFORM_DEFINE_EXCEPTION(ThreadAbortException, Exception, ThreadAbort)

#undef PLATFORM_DEFINE_EXCEPTION

// Argument errors carry the parameter name apart from the message.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(std::string message = {}, std::string paramName = {},
                               std::source_location where = std::source_location::current())
        : Exception(ExceptionKind::Argument, std::move(message), std::move(paramName), where) {}

protected:
    ArgumentException(ExceptionKind kind, std::string message, std::string paramName, std::source_location where)
        : Exception(kind, std::move(message), std::move(paramName), where) {}
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName = {}, std::string message = {},
                                   std::source_location where = std::source_location::current())
        : ArgumentException(ExceptionKind::ArgumentNull, std::move(message), std::move(paramName), where) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string paramName = {}, std::string message = {},
                                         std::source_location where = std::source_location::current())
        : ArgumentException(ExceptionKind::ArgumentOutOfRange, std::move(message), std::move(paramName), where) {}
};

}  // namespace platform
