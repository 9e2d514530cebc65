// A long crash report of fixed content, shared by the window tests and the driven window program:
// more lines than the report field shows, stack lines wider than it, and a final line to look for.
#pragma once

#include <cstdio>
#include <string>

inline std::string LongTestReport() {
  std::string report =
      "Exception: EXCEPTION_ACCESS_VIOLATION at 0x0000555555A01234 thread 4242\r\n"
      "Module: kivra\r\n"
      "Logical Address: 0002:00001234\r\n"
      "\r\n";
  char line[160];
  for (int i = 0; i < 24; ++i) {
    std::snprintf(line, sizeof line,
                  "00007FFD1234%04X 0000555555A0%04X Frost::WidgetManager::DrawDirty()+%X\r\n"
                  "Params: 0000000000000000 00007FFD12340000 0000555555B00000 0000000000000001\r\n\r\n",
                  0x100 + 16 * i, 0x1000 + 32 * i, 0x20 + i);
    report += line;
  }
  report +=
      "RAX:0000000000000000 RBX:00007FFD12345678 RCX:0000000000000001\r\n"
      "OS Ver: Linux 6.1.0 #1 SMP x86_64\r\n"
      "The last line of the report.";
  return report;
}
