/*
 * Turns errors into descriptive text. An Exception keeps its kind, message, parameter name and
 * raise location apart, and FullText joins them only when asked. Causes travel as text: WithInner
 * renders the inner error through FullTextOf, which leads back to FullText for an Exception, so a
 * chain of causes nests inside the outermost string.
 */
#include "platform/runtime/Exceptions.h"

#include <string_view>

namespace platform {

const char* ExceptionTypeName(ExceptionKind kind) {
    switch (kind) {
        case ExceptionKind::General: return "System.Exception";
        case ExceptionKind::Argument: return "System.ArgumentException";
        case ExceptionKind::ArgumentNull: return "System.ArgumentNullException";
        case ExceptionKind::ArgumentOutOfRange: return "System.ArgumentOutOfRangeException";
        case ExceptionKind::InvalidOperation: return "System.InvalidOperationException";
        case ExceptionKind::KeyNotFound: return "System.Collections.Generic.KeyNotFoundException";
        case ExceptionKind::NotSupported: return "System.NotSupportedException";
        case ExceptionKind::NotImplemented: return "System.NotImplementedException";
        case ExceptionKind::InvalidCast: return "System.InvalidCastException";
        case ExceptionKind::IndexOutOfRange: return "System.IndexOutOfRangeException";
        case ExceptionKind::NullReference: return "System.NullReferenceException";
        case ExceptionKind::Overflow: return "System.OverflowException";
        case ExceptionKind::DivideByZero: return "System.DivideByZeroException";
        case ExceptionKind::Format: return "System.FormatException";
        case ExceptionKind::Serialization: return "System.Runtime.Serialization.SerializationException";
        case ExceptionKind::InvalidData: return "System.IO.InvalidDataException";
        case ExceptionKind::ObjectDisposed: return "System.ObjectDisposedException";
        case ExceptionKind::OperationCanceled: return "System.OperationCanceledException";
        case ExceptionKind::Timeout: return "System.TimeoutException";
        case ExceptionKind::IO: return "System.IO.IOException";
        case ExceptionKind::Socket: return "System.Net.Sockets.SocketException";
        case ExceptionKind::ThreadAbort: return "System.Threading.ThreadAbortException";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "System.Exception";
}

// Passes where on explicitly; left to its default, it would record this constructor instead of the
// place that raised the error.
Exception::Exception(std::string message, std::source_location where)
    : Exception(ExceptionKind::General, std::move(message), {}, where) {}

Exception::Exception(ExceptionKind kind, std::string message, std::string paramName, std::source_location where)
    : kind_(kind), message_(std::move(message)), paramName_(std::move(paramName)), where_(where) {}

// Stores the cause as finished text, so inner need not outlive this call. A second call replaces
// the first cause.
Exception& Exception::WithInner(const std::exception& inner) {
    inner_ = FullTextOf(inner);
    return *this;
}

std::string Exception::FullText() const {
    std::string text = TypeName();
    text += ": ";
    text += message_;
    // The ": " above already ends in a space, so an empty message adds none:
    // "System.ArgumentNullException: (Parameter 'key')".
    if (!paramName_.empty()) {
        text += message_.empty() ? "" : " ";
        text += "(Parameter '" + paramName_ + "')";
    }
    if (!inner_.empty()) text += " ---> " + inner_;
    std::string_view file = where_.file_name();
    // Drops the directories: "platform/runtime/List.h" prints as "List.h".
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    // With no file name the whole location is left out, function and line included.
    if (!file.empty()) {
        text += " at ";
        text += where_.function_name();
        text += " (";
        text += file;
        text += ":" + std::to_string(where_.line()) + ")";
    }
    return text;
}

std::string FullTextOf(const std::exception& error) {
    if (auto* ours = dynamic_cast<const Exception*>(&error)) return ours->FullText();
    return std::string("System.Exception: ") + error.what();
}

std::string FullTextOf(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so no error gives empty text.
    if (!error) return {};
    try {
        // The pointer gives no direct access to its object; rethrowing and catching by reference
        // does, and keeps the dynamic type that the overload above tests.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return FullTextOf(e);
    } catch (...) {
        return "System.Exception: unknown error";
    }
}

}  // namespace platform
