/* The real code at the head of input.hex: the .text section of this file as compiled once with
 * gcc -m32 -O2 -fno-pic -fno-asynchronous-unwind-tables -c (call targets and absolute addresses
 * are the object file's zeros). Kept to tell where those bytes come from; nothing builds it. */
typedef unsigned int u32;
typedef unsigned long long u64;
struct node { struct node *next; int key; short tag; unsigned char flags; };
extern int lookup(const char *name, int len);
extern void report(int code, ...);

int sum_list(const struct node *n, int limit) {
    int total = 0;
    for (; n && limit-- > 0; n = n->next)
        total += n->key * 3 + n->tag - (n->flags & 7);
    return total;
}

u32 hash(const unsigned char *p, u32 len) {
    u32 h = 2166136261u;
    while (len--) { h ^= *p++; h *= 16777619u; h = (h << 5) | (h >> 27); }
    return h;
}

int classify(int c) {
    switch (c) {
    case 0: return 10; case 1: return 21; case 2: return 35; case 3: return 47;
    case 4: return 52; case 5: return 68; case 6: return 73; default: return -1;
    }
}

double mix(double a, float b, int n) {
    double r = a;
    for (int i = 0; i < n; ++i) r = r * b + (double)i / (a + 1.0);
    return r > 1e9 ? 1e9 : r;
}

u64 mul64(u64 a, u64 b, u32 shift) { return (a * b) >> shift; }
long long sdiv(long long a, int b) { return a / b + a % b; }

int find(const char *s) {
    int n = 0; while (s[n]) ++n;
    int r = lookup(s, n);
    if (r < 0) report(r, s, n, 0x1234);
    return r;
}

void copy_words(u32 *dst, const u32 *src, int n) { while (n--) *dst++ = *src++ ^ 0xAAAAAAAAu; }

int bits(u32 x) { int c = 0; while (x) { x &= x - 1; ++c; } return c + __builtin_ctz(x | 0x100) + __builtin_clz(x | 1); }

unsigned char sat(int v) { return v < 0 ? 0 : v > 255 ? 255 : (unsigned char)v; }
