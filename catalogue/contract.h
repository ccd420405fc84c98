// The property library's contract: the C signatures of its exports, as
// tables (catalogue.def, array_exports.def), and helpers that turn a
// parenthesised list of C parameter types into a parameter list with names,
// so that a library can define its exports straight from the tables.
//
//   CALVEX_NAMED_PARAMETERS(int, double)  ->  int a1, double a2
//   CALVEX_PARAMETER_NAMES(int, double)   ->  a1, a2
//   CALVEX_COMMA_NAMES(int, double)       ->  , a1, a2   (empty for no parameters)
#pragma once

#include "platform/api.h"

#define CALVEX_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, \
                      _22, _23, _24, n, ...)                                                                          \
    n
#define CALVEX_COUNT(...) \
    CALVEX_COUNT_(__VA_ARGS__, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define CALVEX_CAT_(a, b) a##b
#define CALVEX_CAT(a, b) CALVEX_CAT_(a, b)
#define CALVEX_NP_1(t1) t1 a1
#define CALVEX_PN_1(t1) a1
#define CALVEX_NP_2(t1, t2) t1 a1, t2 a2
#define CALVEX_PN_2(t1, t2) a1, a2
#define CALVEX_NP_3(t1, t2, t3) t1 a1, t2 a2, t3 a3
#define CALVEX_PN_3(t1, t2, t3) a1, a2, a3
#define CALVEX_NP_4(t1, t2, t3, t4) t1 a1, t2 a2, t3 a3, t4 a4
#define CALVEX_PN_4(t1, t2, t3, t4) a1, a2, a3, a4
#define CALVEX_NP_5(t1, t2, t3, t4, t5) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define CALVEX_PN_5(t1, t2, t3, t4, t5) a1, a2, a3, a4, a5
#define CALVEX_NP_6(t1, t2, t3, t4, t5, t6) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define CALVEX_PN_6(t1, t2, t3, t4, t5, t6) a1, a2, a3, a4, a5, a6
#define CALVEX_NP_7(t1, t2, t3, t4, t5, t6, t7) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define CALVEX_PN_7(t1, t2, t3, t4, t5, t6, t7) a1, a2, a3, a4, a5, a6, a7
#define CALVEX_NP_8(t1, t2, t3, t4, t5, t6, t7, t8) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8
#define CALVEX_PN_8(t1, t2, t3, t4, t5, t6, t7, t8) a1, a2, a3, a4, a5, a6, a7, a8
#define CALVEX_NP_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9
#define CALVEX_PN_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) a1, a2, a3, a4, a5, a6, a7, a8, a9
#define CALVEX_NP_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10
#define CALVEX_PN_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define CALVEX_NP_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11
#define CALVEX_PN_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
#define CALVEX_NP_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12
#define CALVEX_PN_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define CALVEX_NP_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13
#define CALVEX_PN_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define CALVEX_NP_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14
#define CALVEX_PN_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define CALVEX_NP_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15
#define CALVEX_PN_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15
#define CALVEX_NP_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16)                     \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, \
        t15 a15, t16 a16
#define CALVEX_PN_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16
#define CALVEX_NP_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17)                \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, \
        t15 a15, t16 a16, t17 a17
#define CALVEX_PN_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17
#define CALVEX_NP_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18)           \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, \
        t15 a15, t16 a16, t17 a17, t18 a18
#define CALVEX_PN_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18
#define CALVEX_NP_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19)      \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19
#define CALVEX_PN_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19
#define CALVEX_NP_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20
#define CALVEX_PN_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20
#define CALVEX_NP_21(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21) \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14,      \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20, t21 a21
#define CALVEX_PN_21(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21) \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21
#define CALVEX_NP_22(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22)                                                                                            \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14,      \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20, t21 a21, t22 a22
#define CALVEX_PN_22(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22)                                                                                            \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22
#define CALVEX_NP_23(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22, t23)                                                                                       \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14,      \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20, t21 a21, t22 a22, t23 a23
#define CALVEX_PN_23(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22, t23)                                                                                       \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23
#define CALVEX_NP_24(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22, t23, t24)                                                                                  \
    t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14,      \
        t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20, t21 a21, t22 a22, t23 a23, t24 a24
#define CALVEX_PN_24(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, \
                     t22, t23, t24)                                                                                  \
    a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24
#define CALVEX_NAMED_PARAMETERS(...) __VA_OPT__(CALVEX_CAT(CALVEX_NP_, CALVEX_COUNT(__VA_ARGS__))(__VA_ARGS__))
#define CALVEX_PARAMETER_NAMES(...) __VA_OPT__(CALVEX_CAT(CALVEX_PN_, CALVEX_COUNT(__VA_ARGS__))(__VA_ARGS__))
#define CALVEX_COMMA_NAMES(...) __VA_OPT__(, CALVEX_PARAMETER_NAMES(__VA_ARGS__))

// The parameter text of the entries whose export takes no parameter: an en
// dash, stored as UTF-8.
#define CALVEX_NO_PARAMETERS "\xE2\x80\x93"
