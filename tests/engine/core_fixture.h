#pragma once
// A clean engine for each test, its log captured, and nodes that report
// their own destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

// A node that counts its destruction and its enter/exit calls.
class Probe : public eng::Node {
public:
    struct Record {
        int destroyed = 0;
        int entered = 0;
        int exited = 0;
    };
    static Probe* create(Record* record) {
        Probe* probe = new Probe(record);
        probe->autorelease();
        return probe;
    }
    void on_enter() override {
        ++record_->entered;
        Node::on_enter();
    }
    void on_exit() override {
        ++record_->exited;
        Node::on_exit();
    }

protected:
    explicit Probe(Record* record) : record_(record) {}
    ~Probe() override { ++record_->destroyed; }

private:
    Record* record_;
};

// The same for a scene.
class ProbeScene : public eng::Scene {
public:
    static ProbeScene* create(Probe::Record* record) {
        ProbeScene* scene = new ProbeScene(record);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void on_enter() override {
        ++record_->entered;
        Scene::on_enter();
    }
    void on_exit() override {
        ++record_->exited;
        Scene::on_exit();
    }

protected:
    explicit ProbeScene(Probe::Record* record) : record_(record) {}
    ~ProbeScene() override { ++record_->destroyed; }

private:
    Probe::Record* record_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::reset_engine();
        sink_ =
            eng::install_log_sink([this](const std::string&, const std::string& text) { log_lines.push_back(text); });
    }
    void TearDown() override { eng::reset_engine(); }

    static eng::Director& director() { return eng::Director::instance(); }
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(dt);
    }
    // A new scene, running as the first scene.
    static eng::Scene* run_scene() {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().run_with_scene(scene);
        return scene;
    }
    static eng::Node* node_at(float x, float y, float w, float h) {
        eng::Node* node = eng::Node::create();
        node->set_position(x, y);
        node->set_content_size(eng::Size(w, h));
        return node;
    }

    std::vector<std::string> log_lines;
    eng::LogSink sink_;  // into log_lines
    // Records of probes, kept until after TearDown's reset has destroyed
    // whatever the test left in the tree.
    Probe::Record records[4];
};
