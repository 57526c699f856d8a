/* The program the executable tests read, list and patch: `answer` is the function they patch,
   `scratch` lies in .bss and `counter` in .data. */
#ifdef _WIN32
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED
#endif

EXPORTED int scratch[64];
EXPORTED int counter = 1;

/* Kept a call of its own, so that a patch of it shows in the exit status. */
EXPORTED __attribute__((noinline, noipa)) int answer(void) {
    return 42;
}

int main(void) {
    scratch[0] = counter;
    return answer();
}
