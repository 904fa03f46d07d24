// binder_gen: writes the C++ source of NetConvertFast2 binders for the types of a type-description file.
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/bindergen/Fast2BuildMethod.h"
#include "tools/bindergen/TypeDescription.h"

namespace {

// Refuses description files beyond this size: a description names a few dozen types.
constexpr std::streamoff kMaxDescriptionBytes = 1 << 20;

// Goes to standard output when help is asked for and to standard error on bad usage. As a raw
// string it is printed exactly as laid out here, and a closing parenthesis directly followed by a
// double quote would end it early.
constexpr const char* kUsage = R"(Usage: binder_gen <description-file> <output-folder>
       binder_gen --help

Reads a type-description file and writes, into the output folder (created when missing; files of the
same name are replaced):
  <S>Bind.h, <S>Bind.inl
                     per described struct or class: its element, array and list binders
                     (declarations; inline definitions)
  Dictionary_<K>_<V>_Bind.h, .inl
                     per dictionary type of a member: its dictionary binder
  Binders.h          includes every declaration, then every definition: include this one
  BindingType.h/.cpp the binder table Binding::<module>::BindingType (sorting order 1); add it with
                     NetConvertFast2::AddBindingTable before NetConvertFast2::Init
<S> is the type's full name without "." and "+". Compile BindingType.cpp with the program, with the
output folder on the include path.

Description file: one directive a line, "#" starts a comment:
  module <Name>                   namespace of the output: Binding::<Name> (required, once)
  include <path>                  a header declaring the described C++ types (any number)
  enum <FullName> <Code>          an enumeration and its underlying integer code (Int32, Byte, ...)
  extern struct|class <FullName> [cpp=<C++ name>]
                                  a type whose binders exist already (Net.Vector3: NetVector3Bind)
  struct|class <FullName> [cpp=<C++ name>] [nofields] [noproperties]
    field <name> <type> [nonserialized]
    property <name> <type> <getter> <setter> [nonserialized]
    ignore <name>...
  end
  table <type>...                 the table rows in order; default: the described types in file
                                  order, then the dictionary types of their members
Types: Boolean Char SByte Byte Int16 UInt16 Int32 UInt32 Int64 UInt64 Single Double Decimal DateTime
String, a described name (Ns.Outer+Inner), T[], List<T>, Dictionary<K,V>, MyDictionary<K,V> (no
blanks inside a type). Members are serialized fields first, then properties, each in file order.

Exit status: 0 written, 1 bad description or write error (reported on standard error), 2 bad usage.
)";

}  // namespace

// Reads the whole description into memory, parses it completely and only then lets the generator
// write, so a syntax error leaves the output folder untouched.
int main(int argc, char** argv) {
    // Tested before the argument count, because a lone --help would otherwise count as bad usage
    // and exit with 2.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    // Declared outside the try block so that the handler for description errors can name the file.
    const std::string input = argv[1];
    try {
        // Binary mode keeps the bytes as they are, so the size measured below is that of the text
        // read; the parser treats a carriage return as a blank.
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << "binder_gen: cannot read " << input << "\n";
            return 1;
        }
        in.seekg(0, std::ios::end);
        // A file of exactly 1048576 bytes still passes; one byte more is refused before its
        // content is read.
        if (in.tellg() > kMaxDescriptionBytes) {
            std::cerr << "binder_gen: " << input << " is larger than 1 MiB\n";
            return 1;
        }
        // Without going back to the start, the copy below would begin at the end of the file and
        // find nothing.
        in.seekg(0);
        std::ostringstream text;
        text << in.rdbuf();
        bindergen::Description description = bindergen::ParseDescription(text.str());
        // The generator keeps a reference to the description, not a copy, so the description has
        // to be a named object that outlives it.
        bindergen::Fast2BuildMethod generator(description);
        // Build runs once, before the first name is printed, so a failure halfway prints no
        // "wrote" lines even if some files exist already.
        for (const std::string& file : generator.Build(argv[2])) std::cout << "wrote " << file << "\n";
        return 0;
    } catch (const bindergen::DescriptionError& error) {
        // Build raises the same error type when two types share a binder name, so this message can
        // also come from the generating step.
        std::cerr << input << ": " << error.what() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "binder_gen: " << error.what() << "\n";
    }
    // Reached from both handlers, since the successful path has already returned 0.
    return 1;
}
