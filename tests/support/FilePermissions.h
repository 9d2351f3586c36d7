#pragma once

// While one of these lives, the calling thread obeys file permissions even when the tests run as
// root (it drops the capabilities that override them), so a folder without write permission
// really refuses to have entries deleted or created.
class ObeyFilePermissions {
public:
    ObeyFilePermissions();
    ~ObeyFilePermissions();
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    unsigned int saved_[2] = {0, 0};
    bool changed_ = false;
};
