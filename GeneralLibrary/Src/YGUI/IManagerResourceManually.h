// Objects whose resources are set up and released by explicit calls rather than by their
// constructor and destructor (the UI toolkit's frames, animations and key-frame sets).
#pragma once

class IManagerResourceManually {
public:
    virtual void Initialize() = 0;
    virtual void Destroy() = 0;

protected:
    ~IManagerResourceManually() {}
};
