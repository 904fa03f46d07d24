/*
 * Turns the text of a type description into a Description, or throws a DescriptionError at the
 * first fault. Parsing takes two passes: the first goes line by line, declaring types and
 * collecting members and table rows, with names that are not type codes provisionally marked as
 * structs. The second runs once every type is known, replaces those marks with the declared kinds
 * and checks the rules that depend on them, which is why a member may name a type described
 * further down. Line numbers are stored beside members and rows so that late errors still point at
 * their line.
 */
#include "tools/bindergen/TypeDescription.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace bindergen {

namespace {

// Deeper nesting than this (List<List<...>>) is refused: no real member needs it.
constexpr int kMaxTypeDepth = 8;
// Bounds that keep a damaged file from making the generator write without end.
constexpr size_t kMaxLineBytes = 4096;
// Enumerations and extern types count towards this limit as well, and it applies to the whole
// description.
constexpr size_t kMaxTypes = 4096;
// Applies to each type separately, with fields and properties counted together.
constexpr size_t kMaxMembers = 4096;

bool IsIdentStart(char c) {
    // The cast is needed because passing a negative char to std::isalpha is undefined, and bytes
    // above 127 are negative where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A C++ identifier (member, accessor, module names).
bool IsIdentifier(std::string_view word) {
    // The empty check comes first because front() on an empty view is undefined.
    if (word.empty() || !IsIdentStart(word.front())) return false;
    return std::all_of(word.begin(), word.end(), IsIdentChar);
}

// Identifiers joined by `separators` ("." and "+" for full names, "::" for C++ names).
bool IsQualified(std::string_view word, std::string_view separators) {
    // Cuts the word at each separator and requires every part to be an identifier:
    // "Ns.Outer+Inner" gives three parts, while "A..B" fails on the empty one in the middle.
    size_t start = 0;
    while (true) {
        size_t end = word.find_first_of(separators, start);
        std::string_view part = word.substr(start, end == std::string_view::npos ? end : end - start);
        if (!IsIdentifier(part)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
        // The search stops at the first colon of a pair, so the second is required here and
        // stepped over: "A::B" passes and "A:B" does not.
        if (separators == ":") {
            if (start >= word.size() || word[start] != ':') return false;
            ++start;
        }
    }
}

bool IsIncludePath(std::string_view path) {
    // Refuses absolute paths and two dots in a row anywhere, even inside a name such as "a..b".
    // The character check below also keeps out quotes, blanks and backslashes.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return false;
    return std::all_of(path.begin(), path.end(),
                       [](char c) { return IsIdentChar(c) || c == '/' || c == '.' || c == '-'; });
}

// The words are views into the line, so they are usable only as long as the parsed text lives;
// what must last is copied into strings. Carriage returns count as blanks, so both line ending
// styles read alike.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave i equal to start, and no empty word is added for them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool IsTypeCode(std::string_view word) {
    const auto& codes = TypeCodeNames();
    return std::find(codes.begin(), codes.end(), word) != codes.end();
}

// Gives the C++ name used when no cpp= option is present: "Ns.Outer+Inner" becomes
// "Ns::Outer::Inner".
std::string DefaultCppName(std::string_view fullName) {
    std::string cpp;
    for (char c : fullName) {
        if (c == '.' || c == '+') {
            cpp += "::";
        } else {
            cpp += c;
        }
    }
    return cpp;
}

// Good for one text: Parse moves the result out, and names, line records and the open type are not
// reset.
class Parser {
public:
    Description Parse(std::string_view text) {
        size_t start = 0;
        // The bound includes text.size() so that empty text, or text after a final newline, is
        // handled as one empty line; the loop then leaves through the break below.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
            ++line_;
            // Checked before the comment is cut off, so a long comment counts too.
            if (line.size() > kMaxLineBytes) Fail("the line is longer than 4096 bytes");
            // A "#" starts a comment even in the middle of a word.
            size_t hash = line.find('#');
            if (hash != std::string_view::npos) line = line.substr(0, hash);
            std::vector<std::string_view> words = Words(line);
            if (!words.empty()) Directive(words);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        line_ = 0;
        if (open_ != nullptr) Fail("the description of " + open_->fullName + " has no end line");
        if (result_.module.empty()) Fail("the module line is missing");
        Resolve();
        // The result is a member and not a local, so without the move it would be copied.
        return std::move(result_);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw DescriptionError(line_, message); }

    void Directive(const std::vector<std::string_view>& words) {
        std::string_view verb = words[0];
        // While a type is open only its own directives are accepted, so a forgotten end is
        // reported at the next directive that does not belong inside a type.
        if (open_ != nullptr) {
            if (verb == "field" || verb == "property") return Member(words);
            if (verb == "ignore") {
                if (words.size() < 2) Fail("ignore needs a member name");
                for (size_t i = 1; i < words.size(); ++i) {
                    if (!IsIdentifier(words[i])) Fail("bad member name '" + std::string(words[i]) + "'");
                    open_->ignores.emplace_back(words[i]);
                }
                return;
            }
            if (verb == "end") {
                if (words.size() != 1) Fail("end takes nothing");
                open_ = nullptr;
                return;
            }
            Fail("'" + std::string(verb) + "' inside the description of " + open_->fullName);
        }
        if (verb == "module") {
            // The name "generated" is reserved because the binder templates call their helpers in
            // Binding::generated, which such a module would share.
            if (words.size() != 2 || !IsIdentifier(words[1]) || words[1] == "generated") {
                Fail("module needs one identifier (not 'generated')");
            }
            if (!result_.module.empty()) Fail("a second module line");
            result_.module = words[1];
        } else if (verb == "include") {
            if (words.size() != 2 || !IsIncludePath(words[1])) {
                Fail("include needs one relative path of letters, digits, '_', '-', '.' and '/'");
            }
            result_.includes.emplace_back(words[1]);
        } else if (verb == "enum") {
            if (words.size() != 3) Fail("enum needs a full name and a type code");
            TypeDecl& decl = Declare(Kind::Enum, words[1]);
            static const std::set<std::string_view> integers = {"SByte", "Byte",   "Int16", "UInt16",
                                                                "Int32", "UInt32", "Int64", "UInt64"};
            if (!integers.contains(words[2])) Fail("an enumeration's type code is an integer code");
            decl.underlying = words[2];
        } else if (verb == "extern") {
            if (words.size() < 3 || (words[1] != "struct" && words[1] != "class")) {
                Fail("extern needs struct or class and a full name");
            }
            TypeDecl& decl = Declare(words[1] == "struct" ? Kind::Struct : Kind::Class, words[2]);
            decl.external = true;
            // Passing false refuses nofields and noproperties, leaving cpp= as the one option for
            // a type whose binders exist elsewhere.
            Options(decl, words, 3, false);
        } else if (verb == "struct" || verb == "class") {
            if (words.size() < 2) Fail(std::string(verb) + " needs a full name");
            TypeDecl& decl = Declare(verb == "struct" ? Kind::Struct : Kind::Class, words[1]);
            Options(decl, words, 2, true);
            // The pointer into result_.types stays valid because no other type can be declared
            // until the end line clears it.
            open_ = &decl;
        } else if (verb == "table") {
            if (words.size() < 2) Fail("table needs at least one type");
            hasTable_ = true;
            for (size_t i = 1; i < words.size(); ++i) {
                // Kept in step with result_.table, so that Resolve finds the line of row i at
                // index i.
                tableLines_.push_back(line_);
                result_.table.push_back(ParseType(words[i], 0));
            }
        } else {
            Fail("unknown directive '" + std::string(verb) + "'");
        }
    }

    // Registers a new type and returns a reference that the next call may invalidate, since the
    // vector can reallocate. Type codes are refused because ParseType tests for them first and
    // such a name could not be reached.
    TypeDecl& Declare(Kind kind, std::string_view fullName) {
        if (!IsQualified(fullName, ".+")) Fail("bad full name '" + std::string(fullName) + "'");
        if (IsTypeCode(fullName)) Fail("'" + std::string(fullName) + "' is a type code");
        if (!names_.insert(std::string(fullName)).second) Fail(std::string(fullName) + " is described twice");
        if (result_.types.size() >= kMaxTypes) Fail("more than 4096 types");
        // Members point at their declaration by name, so the vector may grow.
        result_.types.emplace_back();
        TypeDecl& decl = result_.types.back();
        decl.kind = kind;
        decl.fullName = fullName;
        decl.cppName = DefaultCppName(fullName);
        return decl;
    }

    void Options(TypeDecl& decl, const std::vector<std::string_view>& words, size_t from, bool described) {
        for (size_t i = from; i < words.size(); ++i) {
            std::string_view word = words[i];
            if (word.starts_with("cpp=")) {
                std::string_view cpp = word.substr(4);
                if (!IsQualified(cpp, ":")) Fail("bad C++ name '" + std::string(cpp) + "'");
                // Replaces the name Declare derived from the full name.
                decl.cppName = cpp;
            } else if (described && word == "nofields") {
                decl.serField = false;
            } else if (described && word == "noproperties") {
                decl.serProperty = false;
            } else {
                Fail("unknown option '" + std::string(word) + "'");
            }
        }
    }

    void Member(const std::vector<std::string_view>& words) {
        bool property = words[0] == "property";
        // Counts the directive word itself: "field name type" is 3 and "property name type getter
        // setter" is 5. One further word is allowed, and it must be nonserialized.
        size_t fixed = property ? 5 : 3;
        if (words.size() < fixed || words.size() > fixed + 1) {
            Fail(property ? "property needs a name, a type, a getter and a setter"
                          : "field needs a name and a type");
        }
        if (open_->members.size() >= kMaxMembers) Fail("more than 4096 members");
        MemberDecl member;
        member.name = words[1];
        if (!IsIdentifier(member.name)) Fail("bad member name '" + member.name + "'");
        // Fields and properties share one set of names, so a property cannot repeat the name of a
        // field.
        for (const MemberDecl& other : open_->members) {
            if (other.name == member.name) Fail(member.name + " is listed twice");
        }
        member.isProperty = property;
        member.type = ParseType(words[2], 0);
        if (property) {
            member.getter = words[3];
            member.setter = words[4];
            if (!IsIdentifier(member.getter) || !IsIdentifier(member.setter)) Fail("bad accessor name");
        }
        if (words.size() == fixed + 1) {
            if (words[fixed] != "nonserialized") Fail("unknown flag '" + std::string(words[fixed]) + "'");
            member.nonSerialized = true;
        }
        // Recorded before the push below, which moves the member and its name away.
        memberLines_.push_back({open_->fullName, member.name, line_});
        open_->members.push_back(std::move(member));
    }

    // type := code | name | type "[]" | ("List" "<" type ">") | ("Dictionary"|"MyDictionary") "<" type ","
    // type ">"
    TypeRef ParseType(std::string_view text, int depth) {
        // The outermost type has depth 0, so eight wrappers around a type code pass and a ninth is
        // refused. This also bounds the recursion here and in ResolveType.
        if (depth > kMaxTypeDepth) Fail("types nested more than 8 deep");
        TypeRef type;
        // The suffix is tested before the angle bracket: "List<Int32>[]" is an array of lists,
        // whereas "List<Int32[]>" ends in ">" and is read as a list.
        if (text.ends_with("[]")) {
            type.kind = Kind::Array;
            type.args.push_back(ParseType(text.substr(0, text.size() - 2), depth + 1));
            return type;
        }
        size_t open = text.find('<');
        if (open != std::string_view::npos) {
            if (!text.ends_with(">")) Fail("bad type '" + std::string(text) + "'");
            std::string_view head = text.substr(0, open);
            // Drops the first "<" and the final ">": from the 17 characters of "List<List<Int32>>"
            // with open at 4, the 11 of "List<Int32>" remain.
            std::string_view inner = text.substr(open + 1, text.size() - open - 2);
            if (head == "List") {
                type.kind = Kind::List;
                type.args.push_back(ParseType(inner, depth + 1));
                return type;
            }
            if (head != "Dictionary" && head != "MyDictionary")
                Fail("unknown generic '" + std::string(head) + "'");
            type.kind = head == "Dictionary" ? Kind::Dictionary : Kind::MyDictionary;
            size_t comma = TopLevelComma(inner);
            if (comma == std::string_view::npos) Fail("a dictionary needs a key and a value type");
            type.args.push_back(ParseType(inner.substr(0, comma), depth + 1));
            type.args.push_back(ParseType(inner.substr(comma + 1), depth + 1));
            return type;
        }
        if (IsTypeCode(text)) {
            type.kind = Kind::Primitive;
        } else if (IsQualified(text, ".+")) {
            type.kind = Kind::Struct;  // settled by Resolve once every type is known
        } else {
            Fail("bad type '" + std::string(text) + "'");
        }
        type.name = text;
        return type;
    }

    // Finds the comma between key and value while skipping those inside nested generics: in
    // "Int32,Dictionary<Int32,String>" it returns 5. A third argument stays in the value text and
    // is refused there.
    size_t TopLevelComma(std::string_view text) const {
        int level = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '<') ++level;
            if (text[i] == '>') --level;
            if (text[i] == ',' && level == 0) return i;
        }
        return std::string_view::npos;
    }

    // Names every named type's kind and checks what needs all types known.
    void ResolveType(TypeRef& type, int line) {
        // Fail reports line_, so it is set back to the line where the type was written.
        line_ = line;
        // Arguments are settled first because the key check below needs the key's final kind: an
        // enumeration is still marked as a struct until then.
        for (TypeRef& arg : type.args) ResolveType(arg, line);
        if (type.kind == Kind::Struct && !type.name.empty()) {
            const TypeDecl* decl = result_.Find(type.name);
            if (decl == nullptr) Fail("unknown type '" + type.name + "'");
            type.kind = decl->kind;
        }
        if (type.IsDictionary() && !type.args[0].IsSimple())
            Fail("a dictionary key must be a type code or an enumeration");
    }

    void Resolve() {
        // Runs through memberLines_ in step with the nested loops. The two orders agree because
        // members are added only to the type declared last.
        size_t next = 0;
        for (TypeDecl& decl : result_.types) {
            for (MemberDecl& member : decl.members) ResolveType(member.type, memberLines_[next++].line);
        }
        for (size_t i = 0; i < result_.table.size(); ++i) {
            TypeRef& row = result_.table[i];
            ResolveType(row, tableLines_[i]);
            // Find cannot return null here: ResolveType has just found the same name, and the kind
            // test keeps other rows from reaching the lookup.
            bool record =
                (row.kind == Kind::Struct || row.kind == Kind::Class) && !result_.Find(row.name)->external;
            if (!record && !row.IsDictionary())
                Fail("a table row is a described struct or class, or a dictionary");
        }
        line_ = 0;
        if (hasTable_ && result_.table.empty()) Fail("the table is empty");
    }

    struct MemberLine {
        std::string type;
        std::string member;
        int line;
    };

    Description result_;
    // The type whose block is being read, or null between blocks; it points into result_.types and
    // does not own it.
    TypeDecl* open_ = nullptr;
    // Counts from 1 during the first pass and is reused by Resolve to place its errors.
    int line_ = 0;
    bool hasTable_ = false;
    std::set<std::string> names_;
    std::vector<MemberLine> memberLines_;
    std::vector<int> tableLines_;
};

}  // namespace

// Built on first use and kept until the program ends, so callers may hold the reference.
const std::vector<std::string>& TypeCodeNames() {
    static const std::vector<std::string> names = {"Boolean", "Char",   "SByte",   "Byte",     "Int16",
                                                   "UInt16",  "Int32",  "UInt32",  "Int64",    "UInt64",
                                                   "Single",  "Double", "Decimal", "DateTime", "String"};
    return names;
}

// Searches in declaration order and returns null for an unknown name. The pointer refers into
// types and is invalidated when that vector grows.
const TypeDecl* Description::Find(std::string_view fullName) const {
    for (const TypeDecl& decl : types) {
        if (decl.fullName == fullName) return &decl;
    }
    return nullptr;
}

Description ParseDescription(std::string_view text) {
    // Each call uses a new Parser, so nothing carries over from an earlier description.
    return Parser().Parse(text);
}

}  // namespace bindergen
