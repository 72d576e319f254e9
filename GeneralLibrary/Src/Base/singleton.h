// Explicitly created and destroyed singletons, allocated from the memory pool.
// The pool records their blocks at this file's lines 23 (create) and 49 (destroy); the
// create and instance assertions report lines 22 and 40.
#pragma once
#include "MemPool.h"
#include <BaseUtils.h>

struct Tag_Singleton_Manual {};

template <class T, class Tag = Tag_Singleton_Manual>
class Singleton;

template <class T>
class Singleton<T, Tag_Singleton_Manual> {
public:
    // Creates the instance; a second create is a fatal assertion.
    static T* sCreate()
    {
        if (instance_)
            BaseUtils::Assert("false", kSingletonHeaderPath_, 22, __PRETTY_FUNCTION__);
        void* block = MemPoolMalloc(sizeof(T), kSingletonHeaderPath_, 23);
        instance_ = new (block) T();
        return instance_;
    }

    // The instance; a fatal assertion when there is none.
    static T& sInstance()
    {
        if (!instance_)
            BaseUtils::Assert("instance_", kSingletonHeaderPath_, 40, __PRETTY_FUNCTION__);
        return *instance_;
    }

    static bool sExists() { return instance_ != nullptr; }

    // Destroys the instance; nothing without one.
    static void sDestroy()
    {
        if (instance_) {
            instance_->~T();
            MemPoolFree(instance_, kSingletonHeaderPath_, 49);
            instance_ = nullptr;
        }
    }

private:
    static constexpr const char* kSingletonHeaderPath_ = "GeneralLibrary/Src/Base/singleton.h";
    static T* instance_;
};

template <class T>
T* Singleton<T, Tag_Singleton_Manual>::instance_ = nullptr;
