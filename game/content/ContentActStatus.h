#pragma once
// Whether one act's downloadable content has been fetched; stored inside the "ASD" record.

namespace Backend
{

struct ContentActStatus
{
    int actId = 0; // act number from 1
    bool scenesDownloaded = false;

    ContentActStatus() = default;
    explicit ContentActStatus(int id) : actId(id) {}

    bool DownloadCompleted() const { return scenesDownloaded; }
    friend bool operator==(const ContentActStatus&, const ContentActStatus&) = default;

    template <class V> void Fields(V& v)
    {
        v("actId", actId);
        v("scenesDownloaded", scenesDownloaded);
    }
};

} // namespace Backend
