/* A native library for the tests of native calls: sums that weigh each argument by its place (so a
   swapped or dropped argument changes the answer), texts in and out, a null text, and a counter the
   start and end functions of a package move. */
#include <stdio.h>
#include <string.h>

#define ZT_EXPORT __attribute__((visibility("default")))

ZT_EXPORT double zt_sum0(void) {
    return 42;
}

#define W(i) (a##i * (double)(i))
ZT_EXPORT double zt_sum1(double a1) {
    return W(1);
}
ZT_EXPORT double zt_sum2(double a1, double a2) {
    return W(1) + W(2);
}
ZT_EXPORT double zt_sum3(double a1, double a2, double a3) {
    return W(1) + W(2) + W(3);
}
ZT_EXPORT double zt_sum4(double a1, double a2, double a3, double a4) {
    return W(1) + W(2) + W(3) + W(4);
}
ZT_EXPORT double zt_sum5(double a1, double a2, double a3, double a4, double a5) {
    return W(1) + W(2) + W(3) + W(4) + W(5);
}
ZT_EXPORT double zt_sum6(double a1, double a2, double a3, double a4, double a5, double a6) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6);
}
ZT_EXPORT double zt_sum7(double a1, double a2, double a3, double a4, double a5, double a6, double a7) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7);
}
ZT_EXPORT double zt_sum8(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                         double a8) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8);
}
ZT_EXPORT double zt_sum9(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                         double a8, double a9) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9);
}
ZT_EXPORT double zt_sum10(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10);
}
ZT_EXPORT double zt_sum11(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11);
}
ZT_EXPORT double zt_sum12(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11, double a12) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11) + W(12);
}
ZT_EXPORT double zt_sum13(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11, double a12, double a13) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11) + W(12) + W(13);
}
ZT_EXPORT double zt_sum14(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11, double a12, double a13, double a14) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11) + W(12) + W(13) +
           W(14);
}
ZT_EXPORT double zt_sum15(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11, double a12, double a13, double a14,
                          double a15) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11) + W(12) + W(13) +
           W(14) + W(15);
}
ZT_EXPORT double zt_sum16(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                          double a8, double a9, double a10, double a11, double a12, double a13, double a14,
                          double a15, double a16) {
    return W(1) + W(2) + W(3) + W(4) + W(5) + W(6) + W(7) + W(8) + W(9) + W(10) + W(11) + W(12) + W(13) +
           W(14) + W(15) + W(16);
}

/* Texts in both directions: the result lives in a buffer of the library's own until the next call. */
static char g_text[4096];

ZT_EXPORT const char* zt_join(const char* a, const char* b) {
    snprintf(g_text, sizeof g_text, "%s|%s", a, b);
    return g_text;
}
ZT_EXPORT double zt_bytes(const char* s) {
    return (double)strlen(s);
}
/* Text, number, text, number: a mix whose places all show in the answer. */
ZT_EXPORT const char* zt_mix(const char* s, double x, const char* t, double y) {
    snprintf(g_text, sizeof g_text, "%s%g%s%g", s, x, t, y);
    return g_text;
}
ZT_EXPORT const char* zt_null(void) {
    return NULL;
}

static double g_counter;

ZT_EXPORT double zt_start(void) {
    g_counter = 100;
    return 0;
}
ZT_EXPORT double zt_add(double x) {
    g_counter += x;
    return g_counter;
}
/* The end function leaves a mark a test can read: a file in the working folder. */
ZT_EXPORT double zt_end(void) {
    FILE* f = fopen("native_end.txt", "w");
    if (f) {
        fprintf(f, "%g", g_counter);
        fclose(f);
    }
    return 0;
}
