/*
 * Declares the private frame, holding an owner name and an opaque byte payload.
 */
#pragma once
// Private frames ("PRIV"): an owner in ISO-8859-1 and the owner's bytes.

#include <QIODevice>

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TPRIVTag : public TTag {
 public:
  TPRIVTag();
  TPRIVTag(const QString& owner, const QByteArray& data);

  QString Owner() const { return owner_; }
  void SetOwner(const QString& owner) { SetField(owner_, owner); }
  const QByteArray& Data() const { return data_; }
  void ReplaceData(const QByteArray& data) { SetField(data_, data); }
  // Succeeds only when the device took every byte; a failed write returns -1 and gives false.
  bool CopyData(QIODevice& target) const { return target.write(data_) == data_.size(); }

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;

 private:
  QString owner_;
  QByteArray data_;
};

}  // namespace media::tags
