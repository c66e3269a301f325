// Sends one NEC frame (38 kHz) through the shipped HAL library to the emulated transmitter node
// and prints the HAL's log lines and what the node received.

#include <cstdio>
#include <vector>

#include "FakeNode.h"
#include "ZkConsumerIr.h"

using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;
using zk::fakenode::EventKind;
using zk::fakenode::FakeNode;

int main() {
    FakeNode& node = FakeNode::get();
    FakeNode::setLogEcho(true);
    // NEC: 9 ms leader, 4.5 ms space, 32 bits (address 0x00, command 0x12), stop bit.
    std::vector<int32_t> pattern = {9000, 4500};
    const uint32_t code = 0xED12FF00;  // sent least significant bit first
    for (int bit = 0; bit < 32; ++bit) {
        pattern.push_back(560);
        pattern.push_back(((code >> bit) & 1) != 0 ? 1690 : 560);
    }
    pattern.push_back(560);

    const int32_t result = ZkConsumerIr::getDevice()->transmit(
            38000, pattern.data(), static_cast<int32_t>(pattern.size()));
    printf("transmit returned %d\n", result);
    for (const auto& write : node.events(EventKind::Write)) {
        printf("node received %zu bytes, %zu of them lit; first 16:", write.length, write.nonZero);
        for (size_t i = 0; i < write.bytes.size() && i < 16; ++i) printf(" %02X", write.bytes[i]);
        printf("\n");
    }
    return result == 0 ? 0 : 1;
}
