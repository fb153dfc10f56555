// Writes the malformed packets and their expected messages into a folder,
// for end-to-end tests that hand each one to the program.
//   write_malformed_packets FOLDER
#include <exception>
#include <iostream>

#include "MalformedPackets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_malformed_packets FOLDER\n";
    return 2;
  }
  try {
    enginetest::WriteMalformedPackets(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "write_malformed_packets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
