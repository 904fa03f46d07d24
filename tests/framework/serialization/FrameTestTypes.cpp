/*
 * Describes the frame-test records to the runtime's type registry, once per process however many
 * tests call it. The share and framework types go first, then the records and the fillers into one
 * module, and a small set of struct, abstract, interface and class-free entries into a second.
 */
#include "FrameTestTypes.h"

#include <mutex>

namespace FrameTest {

void RegisterTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::TypeBuilder;
        Net::Share::RegisterShareTypes();
        Net::Serialize::RegisterFrameworkTypes();
        platform::ModuleInfo& m = platform::TypeRegistry::Instance().GetOrAddModule("FrameTest");
        TypeBuilder<Reward>::Class(m, "FrameTest.Reward")
            .Field(PLATFORM_MEMBER(Reward, id))
            .Field(PLATFORM_MEMBER(Reward, name))
            .Field(PLATFORM_MEMBER(Reward, counts))
            .Done();
        // Kept because the nested name of Slot is built from its enclosing type, so Bag has to be
        // registered first.
        const platform::TypeInfo* bag =
            TypeBuilder<Bag>::Class(m, "FrameTest.Bag").Field(PLATFORM_MEMBER(Bag, size)).Done();
        TypeBuilder<Slot>::Class(m, platform::TypeName::Nested(bag, "Slot"))
            .Field(PLATFORM_MEMBER(Slot, n))
            .Done();
        platform::RegisterArray<std::vector<std::shared_ptr<Reward>>>(&m);
        TypeBuilder<Loose>::Class(m, "FrameTest.Loose").Field(PLATFORM_MEMBER(Loose, v)).Done();
        // Called in ascending order, so the fillers enter the module from 0 to 179.
        RegisterFillersPart0(m);
        RegisterFillersPart1(m);
        RegisterFillersPart2(m);
        RegisterFillersPart3(m);

        platform::ModuleInfo& mod = platform::TypeRegistry::Instance().GetOrAddModule(kModuleName);
        // These registrations set the module's listing order, with the abstract and interface
        // types placed between ModA and ModB.
        TypeBuilder<ModA>::Struct(mod, "FrameMod.A.ModA").Field(PLATFORM_MEMBER(ModA, v)).Done();
        TypeBuilder<ModAbstract>::Class(mod, "FrameMod.A.ModAbstract").Abstract().Done();
        TypeBuilder<ModInterface>::Interface(mod, "FrameMod.A.ModInterface").Done();
        TypeBuilder<ModB>::Struct(mod, "FrameMod.A.ModB").Field(PLATFORM_MEMBER(ModB, v)).Done();
        TypeBuilder<ModC>::Struct(mod, "FrameMod.B.ModC").Field(PLATFORM_MEMBER(ModC, v)).Done();
    });
}

}  // namespace FrameTest
