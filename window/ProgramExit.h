#pragma once

namespace dekamira {

// Ending the program. The game's "end" is immediate: once it is asked for, no
// further handler of the window runs and nothing else is saved.
class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    virtual void endProgram(int status) = 0;
};

// Leaves the process at once with the given status, from wherever it is
// called, also from inside a modal box's nested event loop.
class ImmediateExit final : public ProgramExit {
public:
    [[noreturn]] void endProgram(int status) override;
};

} // namespace dekamira
