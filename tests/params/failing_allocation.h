// Makes every global allocation of the test program fail while an instance is alive, to check that
// code which may allocate refuses cleanly instead of throwing or changing its output.
#pragma once

namespace saturate::test {

class FailingAllocation {
public:
    FailingAllocation() noexcept;
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace saturate::test
