#pragma once
// Reply lines from the logger: tokens, keywords, fields, and the acknowledgement of the
// outstanding command.

// Parses the line in rxBuf (followed by three zero bytes).
void analysisComPortData();
// The parser's established name, kept as the rest of the program knows it.
void eiPaser();

// The lexer over rxBuf: tokens of at most 10 characters separated by CR, TAB, space, LF or
// the zero byte; two delimiters in a row give a null token between them.
char* nextToken(bool restart);
int delimits(char c);
int isCommand();
int lookupCommand(const char* token, const char* keyword);
int isNumber();
void isString(char* destination, int capacity);
template <int N>
void isString(char (&destination)[N]) {
  isString(destination, N);
}
char isCharacter();
int isHexNumber();
int hex2Dec(char c);
