/*
 * Encrypts and decrypts short values through OpenSSL's EVP interface. seal() draws a nonce and
 * hands over to sealWithNonce(), which builds the whole combined value in one buffer; open() cuts
 * such a value apart again and checks it. Each OpenSSL sequence is one && chain, so the first
 * failing step skips the rest and the caller gets no value.
 */
#include "AesGcm.h"

#include "CryptoLog.h"
#include "CryptoTestSeam.h"
#include "SecureRandom.h"

#include <memory>
#include <openssl/evp.h>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

std::optional<QByteArray> AesGcm::seal(QByteArrayView plaintext, const SecretKey &key)
{
    const std::optional<QByteArray> nonce = SecureRandom::bytes(NonceSize);
    if (!nonce)
        return std::nullopt;
    return sealWithNonce(plaintext, key, *nonce);
}

std::optional<QByteArray> AesGcm::sealWithNonce(QByteArrayView plaintext, const SecretKey &key, QByteArrayView nonce)
{
    // OpenSSL reads the key and nonce through bare pointers, so their lengths have to be checked
    // here.
    if (key.size() != KeySize || nonce.size() != NonceSize || CryptoTestSeam::cipherFails())
        return std::nullopt;
    CipherContext ctx = newContext();
    // For 5 bytes of plaintext this is 12 + 5 + 16 = 33 bytes: ciphertext from offset 12, tag from
    // offset 17.
    QByteArray out(NonceSize + plaintext.size() + TagSize, '\0');
    auto *cursor = reinterpret_cast<unsigned char *>(out.data());
    std::copy(nonce.begin(), nonce.end(), reinterpret_cast<char *>(cursor));
    int written = 0;
    int finalWritten = 0;
    // The order matters: choose the cipher, set the nonce length, then give key and nonce; the tag
    // exists only after the final step. Empty plaintext skips the update and still gets a tag.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytesOf(nonce)) == 1
        && (plaintext.isEmpty()
            || EVP_EncryptUpdate(ctx.get(), cursor + NonceSize, &written, bytesOf(plaintext), int(plaintext.size()))
                == 1)
        && EVP_EncryptFinal_ex(ctx.get(), cursor + NonceSize + written, &finalWritten) == 1
        && written + finalWritten == plaintext.size()
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, cursor + NonceSize + plaintext.size()) == 1;
    if (!ok) {
        qCWarning(lcCrypto) << "sealing failed";
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> AesGcm::open(QByteArrayView sealed, const SecretKey &key)
{
    // Exactly Overhead bytes, 28, is still valid: it is a sealed empty text.
    if (key.size() != KeySize || sealed.size() < Overhead || CryptoTestSeam::cipherFails())
        return std::nullopt;
    const qsizetype length = sealed.size() - Overhead;
    const QByteArrayView nonce = sealed.first(NonceSize);
    const QByteArrayView body = sealed.sliced(NonceSize, length);
    // Copied because the control call below takes a pointer to writable memory.
    QByteArray tag = sealed.last(TagSize).toByteArray();
    CipherContext ctx = newContext();
    QByteArray out(length, '\0');
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;
    // The tag must be set before the final step, which is the one that compares it.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytesOf(nonce)) == 1
        && (body.isEmpty() || EVP_DecryptUpdate(ctx.get(), target, &written, bytesOf(body), int(body.size())) == 1)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), target + written, &finalWritten) == 1 && written + finalWritten == length;
    // The update may already have written decrypted bytes that the tag did not confirm, so they
    // are wiped and not returned.
    if (!ok) {
        // A wrong key or damaged value: expected on a wrong PIN, so not logged.
        SecretKey::wipe(out);
        return std::nullopt;
    }
    return out;
}
