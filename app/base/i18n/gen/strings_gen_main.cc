// Merges the dictionary files named on the command line into the C++ source of the
// compiled dictionary. Any broken rule fails the build, with one line per problem.
//
//   tolbrenn_strings_gen OUTPUT.cc FILE.json...

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/i18n/gen/dictionary_merge.h"
#include "base/i18n/gen/strings_table_writer.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tolbrenn_strings_gen OUTPUT.cc FILE.json...\n";
    return 2;
  }
  std::vector<app::DictionarySource> sources;
  for (int i = 2; i < argc; ++i) {
    app::DictionarySource source{argv[i], {}};
    if (!readFile(source.name, source.text)) {
      std::cerr << source.name << ": cannot be read\n";
      return 1;
    }
    sources.push_back(std::move(source));
  }
  const auto merged = app::mergeDictionaries(sources);
  if (!merged.errors.empty()) {
    for (const auto& error : merged.errors) std::cerr << error << '\n';
    std::cerr << "dictionary: " << merged.errors.size() << " problem(s); nothing generated\n";
    return 1;
  }
  if (!writeFile(argv[1], app::stringsTableSource(merged.entries))) {
    std::cerr << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
