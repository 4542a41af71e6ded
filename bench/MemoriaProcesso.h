#pragma once
// The benchmarks' reading of this process's memory.
#include <fstream>
#include <string>

// A field of /proc/self/status ("VmRSS", "VmHWM"), in KiB; 0 when absent.
inline double StatusKiB(const std::string& campo) {
  std::ifstream f("/proc/self/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind(campo + ":", 0) == 0) return std::stod(linha.substr(campo.size() + 1));
  return 0;
}
