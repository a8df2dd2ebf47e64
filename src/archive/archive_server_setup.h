// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive on a site's PostgreSQL server is set up by the database's owner, once and again
// after each new schema: the owner's role holds the tables, their triggers and functions, and
// the PCs' role (the writer) may only add rows and read them. The programs only check the
// schema when they open the server, and never change it.

#include <string>

// Checks, on the open PostgreSQL connection of that Qt SQL name, that the server's archive has
// the schema this program writes and that this session may read it. Reads only. On failure
// `error` says why in English, with the command the archive's owner runs where one helps.
bool checkServerArchiveSchema(const std::string& connection, std::string& error);

// What setting up did.
struct ServerArchiveSetup {
  enum class Result {
    done,       // the schema is current, owned by the owner; the writer may add and read
    unreached,  // the server was not reached, or refused the connection
    refused,    // not set up as asked: `error` says why (a role, an owner, a permission)
  };
  Result result = Result::unreached;
  std::string error;
  std::string owner;    // the role that set it up
  int fromVersion = 0;  // the schema before (0: none)
  int toVersion = 0;    // the schema now
};

// Sets up or brings up to date the archive on the server as the connection's role (its owner),
// and grants `writer` what storing, listing, signing and verifying need: reading every table,
// adding downloads, records and events; no change, deletion or new object. `connectOptions` as
// libpq takes them ("service=velmo"); `database` overrides the service's.
ServerArchiveSetup setUpServerArchive(const std::string& connectOptions, const std::string& database,
                                      const std::string& writer);
