/*
 * Builds a small certificate chain in memory with libcrypto and writes it out as PEM. Make creates
 * a self-signed authority first, then a server certificate signed with the authority's key,
 * because the second needs the first's name, key and key identifier. Failed checks go through
 * Require, which throws, and the unique_ptr aliases free keys and certificates on that path.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Require(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("TestCertificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "cannot make a key");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells libcrypto where to look: "hash" is computed from the subject's public key,
    // and "keyid:always" is copied from the issuer's key identifier. So the key must be set before
    // extensions are added.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "cannot make an extension");
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed here, before Require can throw.
    X509_EXTENSION_free(extension);
    Require(added, "cannot add an extension");
}

// A certificate for the subject's key, signed by the issuer's key (itself when none).
Cert NewCert(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
             long serial, bool authority) {
    Cert cert(X509_new());
    Require(cert != nullptr, "cannot make a certificate");
    X509* c = cert.get();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    Require(X509_set_version(c, 2) == 1, "cannot set the version");
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Starting an hour in the past tolerates small clock differences; the certificate is valid for
    // 25 hours in total.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24L * 3600);
    Require(X509_set_pubkey(c, subjectKey) == 1, "cannot set the key");
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an issuer the certificate names itself, so its own common name has to be filled in
    // first.
    Require(X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name) == 1,
            "cannot set the issuer");
    X509* signer = issuer ? issuer : c;
    if (authority) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(c, signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers everything set above. X509_sign returns the
    // signature's size, hence the test for more than 0.
    Require(X509_sign(c, issuerKey ? issuerKey : subjectKey, EVP_sha256()) > 0,
            "cannot sign the certificate");
    return cert;
}

// Writes the certificate when there is one and otherwise the key, unencrypted. The file is closed
// before the result is checked, so a throw leaves no open handle.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot create a PEM file");
    const bool written =
        cert ? PEM_write_X509(file, cert) == 1
             : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    Require(written, "cannot write a PEM file");
}

}  // namespace

TestCertificates TestCertificates::Make(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // The authority's key is never written and is freed on return, so nothing more can be signed
    // with it afterwards.
    Key caKey = NewKey();
    Cert ca = NewCert(caKey.get(), "Solvane Test Authority", nullptr, nullptr, 1, true);
    Key serverKey = NewKey();
    Cert server = NewCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false);

    TestCertificates files;
    files.caFile = folder + "/ca.pem";
    files.certFile = folder + "/server.pem";
    files.keyFile = folder + "/server-key.pem";
    WritePem(files.caFile, ca.get(), nullptr);
    WritePem(files.certFile, server.get(), nullptr);
    WritePem(files.keyFile, nullptr, serverKey.get());
    return files;
}

}  // namespace testing_support
