#pragma once
// The platform's haptic hardware behind the Haptics service: a pulse, a continuous pattern and a
// stop. Values arrive checked: intensity and sharpness in [0, 1], a finite duration > 0.

namespace Engine
{

class IHapticsDevice
{
public:
    virtual ~IHapticsDevice() = default;
    virtual void PlayTransient(float intensity, float sharpness) = 0;
    virtual void PlayContinuous(float intensity, float sharpness, double duration) = 0;
    virtual void StopContinuous() = 0;
};

} // namespace Engine
