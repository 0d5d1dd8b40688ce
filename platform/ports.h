// The BIOS table of serial port addresses and I/O port access.
#pragma once
#include <cstdint>

namespace platform {

class Ports {
 public:
  virtual ~Ports() = default;
  // Base I/O address of COM1 (index 0) .. COM4 from the BIOS data area; 0 = none.
  virtual uint16_t com_port_base(int index) = 0;
  virtual uint8_t read_port(uint16_t port) = 0;
  virtual void write_port(uint16_t port, uint8_t value) = 0;
};

}  // namespace platform
