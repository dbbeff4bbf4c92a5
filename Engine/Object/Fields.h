// Reflected fields. A record (a struct read from a data file or saved) or a class with tuning
// properties lists its fields once, in order, with UPROPERTIES; the JSON reader, the JSON writer and
// the save games walk that list. Enums list their value names once with UENUM_NAMES.
//
//   struct FVordelVisualSlot
//   {
//       std::string Slot;
//       float Scale = 1.f;
//       UPROPERTIES(Slot, Scale)
//   };
//
// A class's list extends its parent's (Super's) list: the parent's fields come first.
#pragma once

#include "Core/CoreTypes.h"

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Hands its arguments back after they have been fully expanded, so the whole FE chain is worked
// out as an argument here and the result is scanned once more.
#define VORDEL_PP_EXPAND(...) __VA_ARGS__
// Applies Macro to the items from left to right and puts nothing between the results, so Macro has
// to bring its own separator, as VORDEL_VISIT_ONE_FIELD does with its semicolon. The __VA_OPT__
// makes an empty list expand to nothing; without it FE_1 would still run once with an empty A.
#define VORDEL_PP_FOR_EACH(Macro, ...) __VA_OPT__(VORDEL_PP_EXPAND(VORDEL_PP_FE_1(Macro, __VA_ARGS__)))
// One step: use Macro on the first item and pass the rest to the next number. The preprocessor
// does not expand a macro again inside its own expansion, so a single macro calling itself would
// stop after one item; hence the numbered copies. With (Slot, Scale), FE_1 gives Macro(Slot) and
// calls FE_2(Macro, Scale), which gives Macro(Scale) and, its rest being empty, ends the chain.
#define VORDEL_PP_FE_1(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_2(Macro, __VA_ARGS__))
// The number is the position in the list of the item a step handles. Each step has to call a
// higher one: a call back to a number already in use would stay in the output as plain text.
#define VORDEL_PP_FE_2(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_3(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_3(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_4(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_4(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_5(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_5(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_6(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_6(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_7(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_7(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_8(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_8(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_9(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_9(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_10(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_10(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_11(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_11(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_12(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_12(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_13(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_13(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_14(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_14(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_15(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_15(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_16(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_16(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_17(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_17(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_18(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_18(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_19(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_19(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_20(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_20(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_21(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_21(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_22(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_22(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_23(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_23(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_24(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_24(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_25(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_25(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_26(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_26(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_27(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_27(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_28(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_28(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_29(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_29(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_30(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_30(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_31(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_31(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_32(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_32(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_33(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_33(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_34(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_34(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_35(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_35(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_36(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_36(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_37(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_37(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_38(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_38(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_39(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_39(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_40(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_40(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_41(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_41(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_42(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_42(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_43(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_43(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_44(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_44(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_45(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_45(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_46(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_46(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_47(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_47(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_48(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_48(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_49(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_49(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_50(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_50(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_51(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_51(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_52(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_52(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_53(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_53(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_54(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_54(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_55(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_55(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_56(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_56(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_57(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_57(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_58(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_58(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_59(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_59(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_60(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_60(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_61(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_61(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_62(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_62(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_63(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_63(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_64(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_64(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_65(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_65(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_66(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_66(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_67(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_67(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_68(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_68(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_69(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_69(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_70(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_70(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_71(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_71(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_72(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_72(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_73(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_73(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_74(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_74(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_75(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_75(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_76(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_76(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_77(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_77(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_78(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_78(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_79(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_79(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_80(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_80(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_81(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_81(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_82(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_82(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_83(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_83(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_84(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_84(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_85(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_85(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_86(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_86(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_87(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_87(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_88(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_88(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_89(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_89(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_90(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_90(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_91(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_91(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_92(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_92(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_93(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_93(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_94(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_94(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_95(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_95(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_96(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_96(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_97(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_97(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_98(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_98(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_99(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_99(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_100(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_100(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_101(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_101(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_102(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_102(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_103(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_103(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_104(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_104(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_105(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_105(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_106(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_106(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_107(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_107(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_108(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_108(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_109(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_109(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_110(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_110(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_111(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_111(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_112(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_112(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_113(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_113(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_114(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_114(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_115(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_115(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_116(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_116(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_117(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_117(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_118(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_118(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_119(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_119(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_120(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_120(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_121(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_121(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_122(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_122(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_123(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_123(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_124(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_124(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_125(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_125(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_126(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_126(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_127(Macro, __VA_ARGS__))
#define VORDEL_PP_FE_127(Macro, A, ...) Macro(A) __VA_OPT__(VORDEL_PP_FE_128(Macro, __VA_ARGS__))
// The end of the chain and so the limit of one list. With 128 items the rest is empty here and the
// chain just ends; a 129th puts the static_assert into the body of VisitFields, so the build stops
// and no field is dropped silently. A parent's fields do not count, as they come from the parent's
// own list. To raise the limit, give this step the form of those above and move the assert to the
// new last step.
#define VORDEL_PP_FE_128(Macro, A, ...)                                                                      \
    Macro(A) __VA_OPT__(static_assert(false, "UPROPERTIES: too many fields"))

namespace VordelFields
{
// Calls Visit(Name, Field) for the fields of the parent class, when it lists any.
template <class T, class V> void VisitSuper(T* Self, V& Visit)
{
    // A plain record has no Super, and the branch is then discarded, so it compiles and visits
    // only its own fields. Super is found by normal member lookup, which also finds an inherited
    // one: a derived class that lists fields needs a Super of its own, or the climb starts one
    // level too high and passes over its direct parent.
    if constexpr (requires { typename T::Super; })
    {
        using S = typename T::Super;
        // Asks whether the call works on the parent, not whether the parent has a list of its own.
        // A parent without UPROPERTIES still passes on the list of the nearest ancestor that has
        // one, because VisitFields is inherited. A base with no list at all fails the test, which
        // ends the climb without an error.
        if constexpr (requires(S * P) { P->VisitFields(Visit); })
        {
            // The cast is what moves the walk upwards: called on Self directly, the name would
            // find T's own VisitFields, which calls VisitSuper again without end. The parent's
            // VisitFields climbs further before it visits its own fields, so the order is
            // grandparent, parent, child. Visit is passed on by reference, so one visitor object
            // sees the whole chain and can keep state across it.
            static_cast<S*>(Self)->VisitFields(Visit);
        }
    }
}
// The twin for const objects, chosen when the const VisitFields passes its const this. Both
// templates match a const pointer, and this more specialised one wins, so T is the class without
// const. The fields reach the visitor as const, which lets a writer walk an object it may only
// read.
template <class T, class V> void VisitSuper(const T* Self, V& Visit)
{
    if constexpr (requires { typename T::Super; })
    {
        using S = typename T::Super;
        // The test goes through a const pointer, so only a const VisitFields counts. UPROPERTIES
        // declares both forms; a parent with a hand-written non-const one alone would be visited
        // by the overload above but passed over here.
        if constexpr (requires(const S* P) { P->VisitFields(Visit); })
        {
            // The const has to stay in the cast, as a static_cast cannot remove it.
            static_cast<const S*>(Self)->VisitFields(Visit);
        }
    }
}

// Holds for a type whose VisitFields can be called, be it its own or an inherited one.
// FieldReaderOf and FieldWriterOf in ClassRegistration.h return nullptr for a class that fails it.
// A class that adds members but no UPROPERTIES passes through its parent's list, and then only the
// parent's fields are visited.
template <class T>
concept HasFields = requires(T& R)
{
    // The lambda is never run: a requires expression only checks that the call is well formed, and
    // auto& accepts a field of whatever type. The body of VisitFields is not part of that check,
    // so a mistake in a field list is a build error and does not quietly turn the answer to false.
    R.VisitFields([](const char*, auto&) {});
};
} // namespace VordelFields

// Turns Scale into Visit("Scale", this->Scale); with the semicolon that separates the calls in the
// chain. The text comes from the list, so renaming a member also changes the name that visitors
// receive. The explicit this-> keeps a member that happens to be called Visit apart from the
// parameter.
#define VORDEL_VISIT_ONE_FIELD(F) Visit(#F, this->F);

// Visit is called as Visit(const char* Name, FieldType& Field) for every field, parents first.
#define UPROPERTIES(...)                                                                                     \
    template <class VisitorType> void VisitFields(VisitorType&& Visit)                                       \
    {                                                                                                        \
        VordelFields::VisitSuper(this, Visit);                                                               \
        VORDEL_PP_FOR_EACH(VORDEL_VISIT_ONE_FIELD, __VA_ARGS__)                                              \
    }                                                                                                        \
    template <class VisitorType> void VisitFields(VisitorType&& Visit) const                                 \
    {                                                                                                        \
        VordelFields::VisitSuper(this, Visit);                                                               \
        VORDEL_PP_FOR_EACH(VORDEL_VISIT_ONE_FIELD, __VA_ARGS__)                                              \
    }

// What a number outside its range becomes: the nearest bound, or nothing (the field keeps its value).
enum class EFieldRangeRule : uint8
{
    // The default in FFieldRange, so an entry of a name and two bounds, such as {"Speed", 0,
    // 5000}, gets this rule.
    Clamp,
    // Rule is the last member, so a positional entry has to give all four values to choose this:
    // {"Seconds", 0, 60, EFieldRangeRule::Refuse}.
    Refuse,
};

// A number's sane range, bounds included. Field names the record field it guards.
struct FFieldRange
{
    // Plain text that the compiler does not check against the record, so a renamed field has to be
    // renamed here too. The entries of UPROPERTY_RANGES fill the members by position, so changing
    // the order of these members changes the meaning of existing entries.
    const char* Field = "";
    // The lowest finite double is minus max(); numeric_limits<double>::min() is the smallest
    // positive normal value and would shut out zero and all negative numbers.
    double Min = -std::numeric_limits<double>::max();
    // Left out, it leaves the upper side open: {"Scale", 0} sets only a lower bound. A range with
    // only an upper bound has to write out Min, which comes first.
    double Max = std::numeric_limits<double>::max();
    EFieldRangeRule Rule = EFieldRangeRule::Clamp;
};

// A number field's sane range, read by the JSON reader (Json/JsonRecord.h), declared in a record
// beside UPROPERTIES: UPROPERTY_RANGES({"Speed", 0, 5000}, {"Seconds", 0, 60}).
#define UPROPERTY_RANGES(...)                                                                                \
    static std::span<const FFieldRange> FieldRanges()                                                        \
    {                                                                                                        \
        static const FFieldRange Ranges[] = {__VA_ARGS__};                                                   \
        return Ranges;                                                                                       \
    }

// Enum value names, in value order from 0: UENUM_NAMES(EDefenseOutcome, None, Perfect, Guarded).
// Written at namespace scope after the enum. Values are read by name (case ignored) or by number.
template <class E> struct TEnumNames
{
    // The answer for an enum without UENUM_NAMES, which lets a template test for names before it
    // uses them. This general form has no Names(), so EnumToString on such an enum does not
    // compile.
    static constexpr bool bDeclared = false;
};

namespace VordelFields
{
// Receives the whole list as one text, such as "None, Perfect, Guarded". The position of a name in
// the result is the value it stands for, so the order has to be kept.
std::vector<std::string> SplitEnumNames(std::string_view Joined);
}

// Specialises a template of the global namespace, so it is written outside any other namespace,
// and before the first use of TEnumNames for that enum. The names are only text and are not
// compared with the enum: values have to run from 0 without gaps and in the same order, or a value
// gets the wrong name. The list is split once, on the first call of Names(), and later calls share
// it.
#define UENUM_NAMES(EnumType, ...)                                                                           \
    template <> struct TEnumNames<EnumType>                                                                  \
    {                                                                                                        \
        static constexpr bool bDeclared = true;                                                              \
        static const std::vector<std::string>& Names()                                                       \
        {                                                                                                    \
            static const std::vector<std::string> List = VordelFields::SplitEnumNames(#__VA_ARGS__);         \
            return List;                                                                                     \
        }                                                                                                    \
        static const char* TypeName() { return #EnumType; }                                                  \
    };

// The declared name of an enum value, or its number as text when it has none.
template <class E> std::string EnumToString(E Value)
{
    // A reference to the shared static list, so nothing is split or copied on each call.
    const auto& N = TEnumNames<E>::Names();
    // As size_t is unsigned, a negative value becomes a huge index, and the one upper bound check
    // below is enough to keep the lookup inside the list.
    const auto I = static_cast<size_t>(Value);
    // With the names None, Perfect, Guarded the size is 3: value 2 gives "Guarded" and value 3
    // gives "3". The caller gets a string of its own, not a reference into the list.
    return I < N.size() ? N[I] : std::to_string(I);
}
