// The crash report's text pieces that need no process state: exception names and the first line,
// the register block, hexadecimal fields, file names, and the annotation of section:offset tokens
// from a linker map.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/fault_hook.h"

namespace Frost {

// The name of an exception code, or null for a code outside the table.
const char* ExceptionName(uint32_t code);
// "Exception: <name> (code 0x..) at address .. in thread ..\r\n", or the "Unknown exception:" form.
std::string CrashFirstLine(uint32_t code, uint64_t address, uint32_t threadId);
// The registers at the fault, one block of lines ending with an empty line.
std::string CrashRegisterLines(const win::CONTEXT& context);

// Every character a hexadecimal digit of either case, most significant first; "" gives 0.
bool ParseHexField(const std::string& text, unsigned& value);
// The text after the last '\' or '/', or the whole path.
std::string FileNameOf(const std::string& path);
// A symbol name made readable (C++ names demangled); the name itself when it is not one.
std::string UndecorateName(const std::string& name);

// Replaces every "ssss:oooooooo" token of the report by the public symbol that holds it and its
// source line, from the map text (a linker map with "Line numbers" blocks). Tokens that find no
// entry stay.
void AnnotateWithMapFile(std::string& report, const std::string& mapText);

}  // namespace Frost
