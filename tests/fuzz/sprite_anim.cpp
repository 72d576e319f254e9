// Sprite animation files (".anim"): the input is the file. A loaded set has every animation
// found by its name and its key frames looked up over its duration and beyond; a refused file
// leaves an empty set.
#include "FuzzSupport.h"
#include "RenderSystem/AnimatedSpriteManager.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("sprite.anim", data, size);
    fuzz::PoolScope pool;
    {
        AnimationSet set;
        if (set.Import0(path.c_str()) == 1) {
            for (unsigned a = 0; a < set.animationCount && a < 16; ++a) {
                AnimationData& animation = set.animations[a];
                set.FindAnimationDataByName(animation.name);
                set.GetAnimIndexByName(animation.name);
                const float times[] = {-1.0f, 0.0f, animation.duration / 3, animation.duration, animation.duration * 2};
                for (float time : times) {
                    set.GetKeyframe(a, time);
                    int index = 0;
                    animation.FindKeyFrame(time, &index);
                }
            }
            set.GetKeyframe(set.animationCount, 0.0f);   // past the last animation
            set.GetAnimIndexByName("no such animation");
        } else if (set.animationCount != 0) {
            std::abort();
        }
        set.Clear();
    }
    return 0;
}
