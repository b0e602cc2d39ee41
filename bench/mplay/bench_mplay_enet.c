/* The exchange of the multiplayer benchmark written directly on ENet: a server that counts messages and
 * answers pings, and a client that sends a burst of reliable messages (each sent at once) and waits for
 * the count, then pings one at a time. Messages are the runner's packets of a real: 14 bytes.
 * usage: bench_mplay_enet server PORT | client PORT MESSAGES PINGS */
#include <enet/enet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kCount = 1, kPing = 2, kDone = 3 };

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void Send(ENetHost* host, ENetPeer* peer, int id, double value) {
    unsigned char b[14];
    b[0] = 1;
    memcpy(b + 1, &id, 4);
    b[5] = 0;
    memcpy(b + 6, &value, 8);
    enet_peer_send(peer, 0, enet_packet_create(b, sizeof b, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
}

/* Waits for the next message; its id and value. */
static int Receive(ENetHost* host, int* id, double* value, ENetPeer** from) {
    ENetEvent ev;
    for (;;) {
        if (enet_host_service(host, &ev, 0) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) return 0;
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        if (ev.packet->dataLength == 14) {
            memcpy(id, ev.packet->data + 1, 4);
            memcpy(value, ev.packet->data + 6, 8);
            *from = ev.peer;
            enet_packet_destroy(ev.packet);
            return 1;
        }
        enet_packet_destroy(ev.packet);
    }
}

int main(int argc, char** argv) {
    if (argc < 3 || enet_initialize() != 0) return 2;
    ENetAddress addr = {0};
    addr.port = (enet_uint16)atoi(argv[2]);
    if (strcmp(argv[1], "server") == 0) {
        addr.host = ENET_HOST_ANY;
        ENetHost* host = enet_host_create(&addr, 4, 2, 0, 0);
        if (!host) return 1;
        int id, count = 0;
        double value;
        ENetPeer* from;
        while (Receive(host, &id, &value, &from)) {
            if (id == kCount && ++count == (int)value) Send(host, from, kDone, count), count = 0;
            if (id == kPing) Send(host, from, kPing, value);
        }
        enet_host_destroy(host);
        return 0;
    }
    if (argc < 5) return 2;
    const int messages = atoi(argv[3]), pings = atoi(argv[4]);
    enet_address_set_host(&addr, "127.0.0.1");
    ENetHost* host = enet_host_create(NULL, 1, 2, 0, 0);
    ENetPeer* peer = enet_host_connect(host, &addr, 2, 0);
    ENetEvent ev;
    if (enet_host_service(host, &ev, 3000) <= 0 || ev.type != ENET_EVENT_TYPE_CONNECT) return 1;
    int id;
    double value;
    ENetPeer* from;
    double t0 = Now();
    for (int i = 0; i < messages; ++i) Send(host, peer, kCount, messages);
    while (Receive(host, &id, &value, &from) && id != kDone) {}
    const double rate = messages / (Now() - t0);
    t0 = Now();
    for (int i = 0; i < pings; ++i) {
        Send(host, peer, kPing, i);
        while (Receive(host, &id, &value, &from) && id != kPing) {}
    }
    const double rtt = (Now() - t0) / pings * 1e6;
    printf("%.0f %.1f\n", rate, rtt);
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
    return 0;
}
