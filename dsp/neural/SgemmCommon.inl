// Shared by the wide sgemm builds. Included inside each build's anonymous namespace, so every
// build compiles its own copy with its own instruction set.

struct SgemmArguments
{
    int K;
    float alpha;
    const float* A;
    int lda;
    const float* B;
    int ldb;
    float beta;
    float* C;
    int ldc;
};

/** Applies beta to rows i .. i + rows - 1 of C in place (exactly 0 clears, exactly 1 keeps), so the
    blocks below only ever accumulate onto C. */
inline void applyBeta (const SgemmArguments& g, int i, int rows, int N)
{
    if (g.beta == 1.0f)
        return;
    for (int r = i; r < i + rows; ++r)
    {
        float* c = g.C + r * g.ldc;
        for (int j = 0; j < N; ++j)
            c[j] = g.beta == 0.0f ? 0.0f : c[j] * g.beta;
    }
}
