#pragma once
// Certificates made at test time with libcrypto: a test certificate authority and a server
// certificate it signs for 127.0.0.1 and localhost, written as PEM files into a folder.
// Nothing trusts the authority unless a test configures its file.

#include <string>

namespace testing_support {

struct TestCertificates {
    std::string caFile;    // the authority's certificate
    std::string certFile;  // the server's certificate
    std::string keyFile;   // the server's private key

    // Makes a new authority and server certificate into the folder (created when missing);
    // throws std::runtime_error when libcrypto fails.
    static TestCertificates Make(const std::string& folder);
};

}  // namespace testing_support
