// Placeholder until the synthesiser lands: plain tones of the right lengths.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

static void Write(const std::string& path, double seconds, double freq) {
  const int rate = 22050;
  // The length is cut to whole samples: 0.5 s gives 11,025 of them, and so 22,050 data bytes.
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  // A peak of 3000 stays well inside the 16-bit limit of 32,767, so the cast can't overflow.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * freq * i / rate));
  std::ofstream o(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  const uint32_t bytes = s.size() * 2;
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format block and 8 for
  // the data header make 36.
  o.write("RIFF", 4); u32(36 + bytes); o.write("WAVE", 4);
  o.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  o.write("data", 4); u32(bytes);
  o.write(reinterpret_cast<char*>(s.data()), bytes);
}

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "sound";
  std::filesystem::create_directories(dir);
  Write(dir + "/idling.wav", 28, 50);
  Write(dir + "/running1.wav", 15, 80);
  Write(dir + "/running2.wav", 9, 120);
  Write(dir + "/winker2.wav", 0.5, 1000);
  Write(dir + "/break2.wav", 1.5, 200);
  Write(dir + "/horn2.wav", 1, 400);
}
