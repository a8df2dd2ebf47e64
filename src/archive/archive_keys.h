// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Ed25519 keys rows are signed with (libsodium). Two kinds, each of one account on one PC:
//
// - the account's row key, which signs every download and event the account stores without a
//   person signing (the downloader run by a timer, the monitor's events): a file of the account's
//   own, readable by it alone (0600), in the program's data folder beside the local archive,
//   made on first use;
// - the account's sign-off key, which signs reviews and approvals: kept sealed with a key derived
//   from the account's password (Argon2id), so that a program running as the account without the
//   password cannot sign off. It is made at the first sign-off, when the system has just accepted
//   the password.
//
// Keys and signatures are shown as lower-case hex.

#include <optional>
#include <string>
#include <string_view>

struct SigningKey {
  std::string publicKey;  // 32 bytes
  std::string secretKey;  // 64 bytes (libsodium's seed and public key)
  // What the key is for: "rows" or "sign-off".
  std::string use;
  // A sign-off key made now in place of one that the password no longer opens: its public key.
  std::string replaced;
};

constexpr const char* kRowKeyUse = "rows";
constexpr const char* kSignOffKeyUse = "sign-off";

// The files, in the program's data folder.
std::string rowKeyPath();
std::string signOffKeyPath();

// The account's row key, made when there is none. Nothing when it cannot be read or made, or
// when others than the account may read it (`error` says which).
std::optional<SigningKey> accountRowKey(std::string& error);
// The account's sign-off key opened with `password`; made (and sealed with it) when there is
// none, or when the password does not open the one there (the password was changed): the new
// key then names the old one in `replaced`.
std::optional<SigningKey> accountSignOffKey(const std::string& password, std::string& error);
// The sign-off key opened with `password` only: nothing when there is none or it does not open.
std::optional<SigningKey> openSignOffKey(const std::string& password, std::string& error);

// A new key for `use` that no file holds (for a row stored as another account would, in a test).
SigningKey newSigningKey(const char* use);

// The signature of `message` with `key`, in hex.
std::string signText(const SigningKey& key, const std::string& message);
// True when `signatureHex` is the signature of `message` by the key `publicKeyHex`.
bool signatureHolds(const std::string& publicKeyHex, const std::string& message,
                    const std::string& signatureHex);

std::string toHex(std::string_view bytes);
// Nothing when `hex` is not hex of `bytes` bytes.
std::optional<std::string> fromHex(const std::string& hex, std::size_t bytes);
