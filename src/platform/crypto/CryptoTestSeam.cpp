/*
 * Keeps one process-wide set of overrides, created on first use, which the random, derivation and
 * cipher code consult on each call. It has no lock of its own.
 */
#include "CryptoTestSeam.h"

namespace {

struct SeamState
{
    CryptoTestSeam::RandomSource random;
    bool derivationFails = false;
    bool cipherFails = false;
};

SeamState &state()
{
    static SeamState seam;
    return seam;
}

} // namespace

void CryptoTestSeam::setRandomSource(RandomSource source)
{
    state().random = std::move(source);
}

void CryptoTestSeam::setDerivationFails(bool fails)
{
    state().derivationFails = fails;
}

void CryptoTestSeam::setCipherFails(bool fails)
{
    state().cipherFails = fails;
}

void CryptoTestSeam::reset()
{
    // A fresh state has an empty random source, which SecureRandom takes as "use OpenSSL", and
    // both failure flags off.
    state() = SeamState();
}

const CryptoTestSeam::RandomSource &CryptoTestSeam::randomSource()
{
    return state().random;
}

bool CryptoTestSeam::derivationFails()
{
    return state().derivationFails;
}

bool CryptoTestSeam::cipherFails()
{
    return state().cipherFails;
}
