// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_keys.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/paths/paths.h"

namespace {

// Creates, stores and reloads two signing key pairs kept as text files in the user data directory,
// and signs and checks messages with libsodium. Each file holds a header line and hex lines, and
// the private part is stored as its seed, from which the whole pair is derived again. The row
// key's seed lies in plain hex behind file permissions, while the sign-off key's seed is encrypted
// under a key derived from a password. Both account functions first try to load the existing file
// and make a new key when that fails in a way they accept. New files go through a temporary name,
// so a reader finds the final path either absent or complete.
constexpr const char* kRowKeyFile = "row-signing.key";
constexpr const char* kSignOffKeyFile = "sign-off.key";
// Readers compare the header for exact equality, so changing this text makes existing key files
// unreadable to the program.
constexpr const char* kRowKeyHeader = "velmo row key 1";
constexpr const char* kSignOffKeyHeader = "velmo sign-off key 1";

// The static runs sodium_init once and keeps its result for later calls. sodium_init returns 1
// when the library was already initialised, hence the test for >= 0.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A final newline adds no empty line, so "a\nb\n" gives two lines; the exact line counts tested by
// the readers rely on this.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file readable by its owner alone, the account itself.
bool privateToAccount(const std::string& path, std::string& error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = path + ": cannot be read";
    return false;
  }
  // The mask 077 covers every group and other permission bit: 0640 & 077 is 040 and is refused,
  // while 0600 & 077 is 0 and passes.
  if (st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    error =
        path + ": the key file may be read by others than its account (it must be the account's, mode 0600)";
    return false;
  }
  return true;
}

// Writes `content` as a new file readable by the account alone; false when the file exists (a
// program of the same account made it meanwhile) or cannot be written.
bool createPrivateFile(const std::string& path, const std::string& content, bool replace,
                       std::string& error) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeDir(path.substr(0, slash));
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  // The mode is given at creation, so the content is at no moment in a file with wider
  // permissions. O_EXCL refuses a temporary name that already exists.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    error = path + ": the key file cannot be made";
    return false;
  }
  // A short write counts as failure, and fsync comes before the final name is given, so that name
  // does not point to content still waiting to be flushed.
  const bool written =
      write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && fsync(fd) == 0;
  close(fd);
  // A link does not replace a file another program made meanwhile; a rename does.
  const bool placed = written && (replace ? rename(temporary.c_str(), path.c_str()) == 0
                                          : link(temporary.c_str(), path.c_str()) == 0);
  // After a link this removes the second name, and after a failure it removes the leftover. After
  // a rename the temporary name is already gone and the call does nothing.
  unlink(temporary.c_str());
  if (!placed) error = path + ": the key file cannot be written";
  return placed;
}

}  // namespace

SigningKey newSigningKey(const char* use) {
  sodiumReady();
  SigningKey key;
  key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
  key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                      reinterpret_cast<unsigned char*>(key.secretKey.data()));
  key.use = use;
  return key;
}

namespace {

// The derivation is deterministic: the same seed gives the same pair, which is why the files need
// to store no more than the seed. A seed of the wrong length gives nullopt.
std::optional<SigningKey> keyOfSeed(const std::string& seed, const char* use) {
  if (seed.size() != crypto_sign_SEEDBYTES) return std::nullopt;
  SigningKey key;
  key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
  key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                           reinterpret_cast<unsigned char*>(key.secretKey.data()),
                           reinterpret_cast<const unsigned char*>(seed.data()));
  key.use = use;
  return key;
}

// libsodium's secret key is the 32-byte seed followed by the public key, so its first part is
// enough to rebuild the pair.
std::string seedOf(const SigningKey& key) { return key.secretKey.substr(0, crypto_sign_SEEDBYTES); }

// The key that seals a sign-off key, from the password and the file's salt.
std::optional<std::string> sealingKey(const std::string& password, const std::string& salt) {
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  if (crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), key.size(), password.data(),
                    password.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    return std::nullopt;
  return key;
}

// Fields hold raw bytes, already decoded from hex. The public key is stored unencrypted, so it can
// be read without the password.
struct SealedKey {
  std::string publicKey, salt, nonce, sealed;
};

// When the file cannot be read, `error` is left as the caller passed it; the other failures set
// it.
std::optional<SealedKey> readSealed(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text)) return std::nullopt;
  if (!privateToAccount(path, error)) return std::nullopt;
  const std::vector<std::string> lines = linesOf(text);
  SealedKey k;
  std::optional<std::string> pub, salt, nonce, sealed;
  // The order is header, public key, salt, nonce, sealed seed. The last is 32 seed bytes plus a
  // 16-byte authentication tag, so 96 hex digits.
  if (lines.size() == 5 && lines[0] == kSignOffKeyHeader) {
    pub = fromHex(lines[1], crypto_sign_PUBLICKEYBYTES);
    salt = fromHex(lines[2], crypto_pwhash_SALTBYTES);
    nonce = fromHex(lines[3], crypto_secretbox_NONCEBYTES);
    sealed = fromHex(lines[4], crypto_sign_SEEDBYTES + crypto_secretbox_MACBYTES);
  }
  if (!pub || !salt || !nonce || !sealed) {
    error = path + ": no sign-off key of this program";
    return std::nullopt;
  }
  return SealedKey{*pub, *salt, *nonce, *sealed};
}

}  // namespace

std::string rowKeyPath() { return MakePathname(GetUserDataDir(), kRowKeyFile); }
std::string signOffKeyPath() { return MakePathname(GetUserDataDir(), kSignOffKeyFile); }

std::string toHex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A plain char may be signed, and a byte such as 0xa7 would then give a negative index. As
    // unsigned it splits into 10 and 7, written "a7".
    const auto b = static_cast<unsigned char>(c);
    hex += kHex[b >> 4];
    hex += kHex[b & 0xF];
  }
  return hex;
}

// Accepts exactly two lowercase digits per expected byte, as toHex writes them; "3f" gives 3 * 16
// + 15 = 63, while "3F" is refused.
std::optional<std::string> fromHex(const std::string& hex, std::size_t bytes) {
  if (hex.size() != bytes * 2) return std::nullopt;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) {
    const int high = digit(hex[2 * i]);
    const int low = digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<char>(high * 16 + low);
  }
  return out;
}

// Judge success by the returned value, not by `error`, which may still hold the message of a
// failed first attempt when the second one succeeds.
std::optional<SigningKey> accountRowKey(std::string& error) {
  if (!sodiumReady()) {
    error = "the signing library cannot start";
    return std::nullopt;
  }
  const std::string path = rowKeyPath();
  // The second pass serves the case where the file appeared between the failed read and the link.
  // A file that is read but malformed ends the loop at once and is not overwritten.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string text;
    if (ReadWholeFile(path, text)) {
      if (!privateToAccount(path, error)) return std::nullopt;
      const std::vector<std::string> lines = linesOf(text);
      std::optional<std::string> seed;
      if (lines.size() == 2 && lines[0] == kRowKeyHeader) seed = fromHex(lines[1], crypto_sign_SEEDBYTES);
      std::optional<SigningKey> key = seed ? keyOfSeed(*seed, kRowKeyUse) : std::nullopt;
      if (!key) error = path + ": no row key of this program";
      return key;
    }
    const SigningKey key = newSigningKey(kRowKeyUse);
    if (createPrivateFile(path, std::string(kRowKeyHeader) + "\n" + toHex(seedOf(key)) + "\n", false, error))
      return key;
    // Another program of the account made it meanwhile: read that one.
  }
  return std::nullopt;
}

std::optional<SigningKey> openSignOffKey(const std::string& password, std::string& error) {
  if (!sodiumReady()) {
    error = "the signing library cannot start";
    return std::nullopt;
  }
  const std::optional<SealedKey> sealed = readSealed(signOffKeyPath(), error);
  if (!sealed) return std::nullopt;
  const std::optional<std::string> key = sealingKey(password, sealed->salt);
  if (!key) {
    error = "the password cannot be turned into a key (out of memory)";
    return std::nullopt;
  }
  std::string seed(crypto_sign_SEEDBYTES, '\0');
  // The box is authenticated, so a wrong password or altered sealed bytes make this call fail
  // instead of yielding a wrong seed.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(seed.data()),
                                 reinterpret_cast<const unsigned char*>(sealed->sealed.data()),
                                 sealed->sealed.size(),
                                 reinterpret_cast<const unsigned char*>(sealed->nonce.data()),
                                 reinterpret_cast<const unsigned char*>(key->data())) != 0) {
    error = signOffKeyPath() + ": the password does not open the sign-off key";
    return std::nullopt;
  }
  std::optional<SigningKey> opened = keyOfSeed(seed, kSignOffKeyUse);
  // The plain seed is wiped from this buffer once the pair has been derived from it.
  sodium_memzero(seed.data(), seed.size());
  // The tag does not cover the public key line, so it is compared with the key derived from the
  // seed.
  if (opened && opened->publicKey != sealed->publicKey) {
    error = signOffKeyPath() + ": the sign-off key does not match its public key";
    return std::nullopt;
  }
  return opened;
}

// If a well-formed file exists but the password does not open it, a new key takes its place and
// the old public key is returned in `replaced`. That value is not written to the file.
std::optional<SigningKey> accountSignOffKey(const std::string& password, std::string& error) {
  if (std::optional<SigningKey> key = openSignOffKey(password, error)) return key;
  if (!sodiumReady()) return std::nullopt;
  std::string ignored;
  // A separate string receives this read's message, so `error` keeps the reason the opening failed
  // for the test below.
  const std::optional<SealedKey> old = readSealed(signOffKeyPath(), ignored);
  // This recognises privateToAccount's refusal by the word "others" in its message, so that
  // wording and this test must change together.
  if (!old && FileExists(signOffKeyPath()) && error.find("others") != std::string::npos) return std::nullopt;
  SigningKey key = newSigningKey(kSignOffKeyUse);
  if (old) key.replaced = old->publicKey;
  std::string salt(crypto_pwhash_SALTBYTES, '\0');
  std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
  // Salt and nonce are drawn anew for each file and stored in it, since opening needs both.
  randombytes_buf(salt.data(), salt.size());
  randombytes_buf(nonce.data(), nonce.size());
  const std::optional<std::string> sealing = sealingKey(password, salt);
  if (!sealing) {
    error = "the password cannot be turned into a key (out of memory)";
    return std::nullopt;
  }
  const std::string seed = seedOf(key);
  std::string sealed(seed.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()),
                        reinterpret_cast<const unsigned char*>(seed.data()), seed.size(),
                        reinterpret_cast<const unsigned char*>(nonce.data()),
                        reinterpret_cast<const unsigned char*>(sealing->data()));
  const std::string text = std::string(kSignOffKeyHeader) + "\n" + toHex(key.publicKey) + "\n" + toHex(salt) +
                           "\n" + toHex(nonce) + "\n" + toHex(sealed) + "\n";
  error.clear();
  // Replacement is allowed only when the old file was parsed. With a file of another form `old` is
  // empty, the link fails on the existing name, and that file stays.
  if (!createPrivateFile(signOffKeyPath(), text, old.has_value(), error)) return std::nullopt;
  return key;
}

// The signature is detached: the result is its hex alone, without the message. The length pointer
// is null because the size is fixed. `key.secretKey` must have its full length, as it is passed
// without one.
std::string signText(const SigningKey& key, const std::string& message) {
  sodiumReady();
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(key.secretKey.data()));
  return toHex(signature);
}

// False also covers hex of the wrong length or with uppercase digits, so callers cannot tell
// malformed input from a signature that does not match.
bool signatureHolds(const std::string& publicKeyHex, const std::string& message,
                    const std::string& signatureHex) {
  if (!sodiumReady()) return false;
  const std::optional<std::string> key = fromHex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
  const std::optional<std::string> signature = fromHex(signatureHex, crypto_sign_BYTES);
  if (!key || !signature) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(key->data())) == 0;
}
