#pragma once

#include <QString>

namespace dekamira {

// Where the record files live.
class RecordFolder {
public:
    virtual ~RecordFolder() = default;
    // Absolute path of the folder, without a trailing separator. The folder
    // need not exist yet.
    virtual QString location() const = 0;
};

// The player's own data folder for the game: $XDG_DATA_HOME/dekamira, by
// default ~/.local/share/dekamira.
class StandardRecordFolder final : public RecordFolder {
public:
    QString location() const override;
};

} // namespace dekamira
