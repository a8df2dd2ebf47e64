// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive's tables, one migration for each schema version, in the SQL of SQLite or of
// PostgreSQL; and what the database code shares.

#include <string>
#include <vector>

// The key of the PostgreSQL lock every writer of the archive takes in its transaction.
constexpr long long kArchiveLockKey = 0x76656c6d6f;  // "velmo"

// The statements that bring the schema from version - 1 to `version`.
std::vector<std::string> archiveMigration(int version, bool sqlite);

// The PC's clock in UTC: "2026-03-29T08:10:00Z".
std::string archiveUtcNow();
