// Named, reference-counted items handed out by numeric handle. The manager owns its items
// (memory-pool blocks); `add` (in a subclass) creates an item with one reference or adds one to
// the item of a known name, `del` drops one and removes the item at the last, `delAllRef`
// removes it at once. SimpleManager adds the handle counter: handles start at 1, 0 means none.
#pragma once
#include "Base/MemPool.h"

#include <map>
#include <string>

class ManagedItem {
public:
    ManagedItem() : mRefCount(0) {}
    explicit ManagedItem(const std::string& name) : mName(name), mRefCount(0) {}
    virtual ~ManagedItem() {}

    const std::string& getName() const { return mName; }
    int getRefCount() const { return mRefCount; }
    void addRef() { ++mRefCount; }
    int releaseRef() { return --mRefCount; }

protected:
    std::string mName;
    int mRefCount;
};

template <class Handle>
class Manager {
public:
    Manager() {}
    virtual Handle add(const std::string& name) = 0;
    // Called before an item is removed; nothing here.
    virtual void doDelete(Handle) {}
    virtual void delAllRef(Handle handle)
    {
        auto it = mItems.find(handle);
        if (it == mItems.end() || !it->second)
            return;
        remove(handle);
    }
    virtual void del(Handle handle)
    {
        auto it = mItems.find(handle);
        if (it == mItems.end() || !it->second)
            return;
        if (it->second->releaseRef() != 0)
            return;
        remove(handle);
    }
    virtual ~Manager()
    {
        for (auto& entry : mNames)
            doDelete(entry.second);
        for (auto& entry : mItems)
            if (entry.second)
                POOL_DELETE_AT(entry.second, "GeneralLibrary/Src/Base/manager.h", __LINE__);
        mItems.clear();
        mNames.clear();
    }

    ManagedItem* getItem(Handle handle) const
    {
        auto it = mItems.find(handle);
        return it == mItems.end() ? nullptr : it->second;
    }
    // The handle of a name, or 0.
    Handle getHandle(const std::string& name) const
    {
        auto it = mNames.find(name);
        return it == mNames.end() ? Handle() : it->second;
    }
    std::size_t itemCount() const { return mItems.size(); }

protected:
    void remove(Handle handle)
    {
        doDelete(handle);
        ManagedItem* item = mItems[handle];
        auto named = mNames.find(item->getName());
        if (named != mNames.end() && named->second == handle)
            mNames.erase(named);
        mItems.erase(handle);
        POOL_DELETE_AT(item, "GeneralLibrary/Src/Base/manager.h", __LINE__);
    }

    std::map<std::string, Handle> mNames;
    std::map<Handle, ManagedItem*> mItems;

private:
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
};

class SimpleManager : public Manager<unsigned int> {
protected:
    SimpleManager() : mLastHandle(0) {}
    unsigned int mLastHandle;
};
