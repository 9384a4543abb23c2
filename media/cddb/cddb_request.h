#pragma once
// The address of one CDDB command over HTTP.

#include <QString>

namespace cddb {

struct CddbIdentity {
  QString server;  // base address: "http://host" (a trailing "/" is allowed)
  QString email;   // user "@" host, sent as the first two hello fields
  QString applicationName;
  QString applicationVersion;
};

// The four "+"-separated hello fields (user, host, client, version), each
// percent-encoded, so a blank or "+" in a name cannot shift the fields. A
// missing user or host part of the e-mail address is sent as "anonymous" or
// "localhost", as servers refuse empty fields.
QString CddbHello(const CddbIdentity& identity);

// The command's data: blanks become "+", and every piece between "+" is
// percent-encoded; "%" followed by two hexadecimal digits is kept, so a search
// text that a caller encoded already is not encoded twice.
QString CddbEncodeData(const QString& data);

// Server "/~cddb/cddb.cgi?cmd=cddb+" command "+" data "&hello=" ... "&proto=6".
// Level 6 asks the server for UTF-8 entries.
QString CddbRequestUrl(const CddbIdentity& identity, const QString& command, const QString& data);

}  // namespace cddb
