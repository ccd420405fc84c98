// How a catalogue entry's records reach its export, written once: one caster
// per C parameter type, one per result type, and one wrapper template over the
// export's signature. A catalogue line then names only the export, its texts
// and its signature.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "bridge/records.h"
#include "bridge/services.h"
#include "bridge/truncate.h"
#include "catalogue/contract.h"

namespace CalvexProperties::catalogue {

// --- Casters: the record an argument arrives in, and its C value.

template <class T>
struct ArgumentCaster;

template <>
struct ArgumentCaster<int> {
    using Record = const tagCOMPLEXSCALAR;
    static constexpr std::uint32_t kTypeCode = TYPE_COMPLEXSCALAR;
    static int Get(Record* record) { return TruncateToInt32(record->re); }
};

template <>
struct ArgumentCaster<double> {
    using Record = const tagCOMPLEXSCALAR;
    static constexpr std::uint32_t kTypeCode = TYPE_COMPLEXSCALAR;
    static double Get(Record* record) { return record->re; }
};

template <>
struct ArgumentCaster<char*> {
    using Record = const tagMCSTRING;
    static constexpr std::uint32_t kTypeCode = TYPE_MCSTRING;
    static char* Get(Record* record) { return record->text; }
};

// Results go into `re` (never `im`), or a text pointer into `text`, unchanged.
template <class R>
struct ResultCaster {
    using Record = tagCOMPLEXSCALAR;
    static constexpr std::uint32_t kTypeCode = TYPE_COMPLEXSCALAR;
    static void Store(Record* res, R value) { res->re = static_cast<double>(value); }
};

template <>
struct ResultCaster<void> {
    using Record = tagCOMPLEXSCALAR;
    static constexpr std::uint32_t kTypeCode = TYPE_COMPLEXSCALAR;
};

template <>
struct ResultCaster<char*> {
    using Record = tagMCSTRING;
    static constexpr std::uint32_t kTypeCode = TYPE_MCSTRING;
    static void Store(Record* res, char* value) { res->text = value; }
};

// --- The export's signature, from its binding slot's type.

template <class F>
struct ExportSignature;

template <class R, class... A>
struct ExportSignature<R (*)(A...)> {
    using Result = R;
    using Arguments = std::tuple<A...>;
};

#if CALVEX_HAS_STDCALL
template <class R, class... A>
struct ExportSignature<R(CALVEX_STDCALL*)(A...)> : ExportSignature<R (*)(A...)> {};
#endif

// Every record pointer is untyped in the wrapper's own signature, so that the
// evaluation calls it through exactly the type it has.
template <class>
using AnyRecord = void*;

template <auto* Slot, class Result, class Arguments>
struct ScalarWrapperOf;

template <auto* Slot, class R, class... A>
struct ScalarWrapperOf<Slot, R, std::tuple<A...>> {
    static std::intptr_t Call(void* res, AnyRecord<A>... args) {
        auto* result = static_cast<typename ResultCaster<R>::Record*>(res);
        if constexpr (std::is_void_v<R>) {
            result->re = 0.0;
            (*Slot)(ArgumentCaster<A>::Get(static_cast<typename ArgumentCaster<A>::Record*>(args))...);
        } else {
            ResultCaster<R>::Store(
                result, (*Slot)(ArgumentCaster<A>::Get(static_cast<typename ArgumentCaster<A>::Record*>(args))...));
        }
        return 0;
    }
};

// An export without parameters is offered with one text argument, `dummy`,
// which is never read.
template <auto* Slot, class R>
struct ScalarWrapperOf<Slot, R, std::tuple<>> {
    static std::intptr_t Call(void* res, void* /*dummy*/) {
        ResultCaster<R>::Store(static_cast<typename ResultCaster<R>::Record*>(res), (*Slot)());
        return 0;
    }
};

// The wrapper of the export held in binding slot `Slot`.
template <auto* Slot>
using ScalarWrapper = ScalarWrapperOf<Slot, typename ExportSignature<std::remove_pointer_t<decltype(Slot)>>::Result,
                                      typename ExportSignature<std::remove_pointer_t<decltype(Slot)>>::Arguments>;

// --- Entries.

// The entry keeps every wrapper in one stored shape; the evaluation turns it
// back into the wrapper's own type before calling. void (*)() is the type
// through which function pointers convert without complaint.
template <class F>
MCFUNCTION AsStoredWrapper(F* wrapper) {
    return reinterpret_cast<MCFUNCTION>(reinterpret_cast<void (*)()>(wrapper));
}

inline void FillEntry(tagFUNCTIONINFO& entry, const char* name, const char* parameters, const char* description,
                      MCFUNCTION wrapper, std::uint32_t returnType, const std::uint32_t* argTypes,
                      std::uint32_t argCount, void* bindingSlot) {
    FunctionList().push_back(&entry);
    entry.lpstrName = name;
    entry.lpstrParameters = parameters;
    entry.lpstrDescription = description;
    entry.lpfnMyCFunction = wrapper;
    entry.returnType = returnType;
    entry.nArgs = argCount;
    for (std::uint32_t i = 0; i < kMaxArguments; ++i) entry.argType[i] = i < argCount ? argTypes[i] : 0;
    entry.lpBindingSlot = bindingSlot;
}

template <class Result, class Arguments>
struct ScalarTypeCodes;

template <class R, class... A>
struct ScalarTypeCodes<R, std::tuple<A...>> {
    static constexpr std::uint32_t kResult = ResultCaster<R>::kTypeCode;
    // Without parameters: the one placeholder text argument.
    static constexpr std::uint32_t kArguments[] = {ArgumentCaster<A>::kTypeCode..., TYPE_MCSTRING};
    static constexpr std::uint32_t kCount = sizeof...(A) == 0 ? 1 : sizeof...(A);
};

// Appends a scalar or text entry to FunctionList and fills it.
template <auto* Slot>
void RegisterScalarEntry(tagFUNCTIONINFO& entry, const char* name, const char* parameters, const char* description) {
    using Signature = ExportSignature<std::remove_pointer_t<decltype(Slot)>>;
    using Codes = ScalarTypeCodes<typename Signature::Result, typename Signature::Arguments>;
    FillEntry(entry, name, parameters, description, AsStoredWrapper(&ScalarWrapper<Slot>::Call), Codes::kResult,
              Codes::kArguments, Codes::kCount, Slot);
}

// --- Array entries: their wrappers are real code with typed records; this
// gives them the untyped shape the evaluation calls and the type codes.

template <class Record>
constexpr std::uint32_t RecordTypeCode() {
    using Plain = std::remove_cv_t<std::remove_pointer_t<Record>>;
    if constexpr (std::is_same_v<Plain, tagCOMPLEXARRAY>)
        return TYPE_COMPLEXARRAY;
    else if constexpr (std::is_same_v<Plain, tagMCSTRING>)
        return TYPE_MCSTRING;
    else
        return TYPE_COMPLEXSCALAR;
}

template <auto Wrapper>
struct ArrayWrapperShape;

template <class Res, class... A, std::intptr_t (*Wrapper)(Res, A...)>
struct ArrayWrapperShape<Wrapper> {
    static std::intptr_t Call(void* res, AnyRecord<A>... args) {
        return Wrapper(static_cast<Res>(res), static_cast<A>(args)...);
    }
    static constexpr std::uint32_t kResult = RecordTypeCode<Res>();
    static constexpr std::uint32_t kArguments[] = {RecordTypeCode<A>()...};
};

template <auto Wrapper>
void RegisterArrayEntry(tagFUNCTIONINFO& entry, const char* name, const char* parameters, const char* description,
                        void* bindingSlot) {
    using Shape = ArrayWrapperShape<Wrapper>;
    FillEntry(entry, name, parameters, description, AsStoredWrapper(&Shape::Call), Shape::kResult, Shape::kArguments,
              static_cast<std::uint32_t>(std::size(Shape::kArguments)), bindingSlot);
}

// Array wrappers shape their result through the interface's own service.
inline double** ShapeResult(tagCOMPLEXARRAY* result, std::uint32_t rows, std::uint32_t cols) {
    if (MathcadArrayAllocate(result, rows, cols, 1, 0) != 1) throw WrapperFailure("insufficient memory");
    return result->reCols;
}

}  // namespace CalvexProperties::catalogue
